// Confirmation dialogs: window reuse, the fade-out, the self-close, templates, HUDShowBtn.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/ui_fixture.h"
#include "ui/ui_layout.h"

namespace capytest {
namespace {

// Drives dialogs through HUDMgr::ShowHUD and counts frames on the manual clock, because a close is
// a fade spread over ticks and not a single call.
class HudTest : public UiKitTest {
  protected:
    // Setting BtnShow makes the dialog wait for an answer. A message built without it hides its
    // buttons and closes itself after 1.5 seconds, so tests about presses start from here.
    static capy::HUDMessage Question(std::string title, std::string content = "内容") {
        capy::HUDMessage m(std::move(title), std::move(content));
        m.BtnShow = true;
        return m;
    }
    // Reads the window's own active flag and not its alpha, so a window halfway through its fade
    // still counts as visible.
    static bool Visible(capy::HUDWnd* w) { return w->gameObject()->activeSelf(); }
    // Frames until the window is hidden (at most `limit`).
    int FramesUntilHidden(capy::HUDWnd* w, int limit = 200) {
        int n = 0;
        // The limit ends the loop for a window that never hides. It then returns 200, so an exact
        // count such as 19 fails instead of hanging; a window already hidden gives 0.
        while (Visible(w) && n < limit) {
            Tick();
            ++n;
        }
        return n;
    }
};

TEST_F(HudTest, FirstDialogMakesTheParentAndOneFilledWindow) {
    capy::HUDMessage m = Question("体力提示", "是否观看广告获取体力？");
    m.ConfirmText = "观看";
    int shows = 0;
    // Counted without a tick in between, so the show action has to run inside ShowHUD itself.
    m.ShowAction = [&] { ++shows; };
    capy::HUDWnd* w = capy::HUDMgr::ShowHUD(m);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(capy::HUDMgr::hudParent());
    EXPECT_EQ(capy::HUDMgr::hudParent()->sceneHandle(), -1) << "the parent survives scene changes";
    EXPECT_EQ(w->gameObject()->parent(), capy::HUDMgr::hudParent().get());
    EXPECT_TRUE(Visible(w));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(w->titleText->text(), "体力提示");
    EXPECT_EQ(w->contentText->text(), "是否观看广告获取体力？");
    EXPECT_EQ(w->confirmText->text(), "观看");
    // The message sets no CancelText, so this is the default label.
    EXPECT_EQ(w->cancelText->text(), "取消");
    EXPECT_TRUE(w->confirmBtn->gameObject()->activeSelf());
    EXPECT_FALSE(w->closeBtn->interactable()) << "CloseBtnEnable defaults to false";
    EXPECT_EQ(capy::HUDMgr::promptQueue().size(), 1u);
    // A new window is entered twice: in the queue, whose head can be reused for another title, and
    // in the dictionary under the title it was made for.
    EXPECT_EQ(capy::HUDMgr::PromptWndDict().at("体力提示").get(), w);
}

TEST_F(HudTest, ANoticeIsDrawnWithThePanelArtOfTheScreens) {
    capy::HUDMessage m = Question("提示", "体力不足");
    m.CancelText = "取消";
    m.ConfirmText = "获取体力";
    capy::HUDWnd* w = capy::HUDMgr::ShowHUD(m);
    ASSERT_NE(w, nullptr);
    // Answers null both for a missing child and for a child without an Image, so the assertions
    // below fail with the path in the trace instead of dereferencing null.
    const auto imageAt = [&](const char* path) -> eng::Image* {
        eng::GameObject* o = w->gameObject()->Find(path);
        return o ? o->GetComponent<eng::Image>() : nullptr;
    };
    struct Part {
        const char* path;
        const char* art;
    };
    const Part parts[] = {{"Panel", capy::ui::kPanelArt},
                          {"Panel/ConfirmBtn", capy::ui::kConfirmArt},
                          {"Panel/CancelBtn", capy::ui::kCancelArt},
                          {"Panel/CloseBtn", capy::ui::kCloseArt}};
    for (const Part& p : parts) {
        SCOPED_TRACE(p.path);
        eng::Image* image = imageAt(p.path);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite(), nullptr) << "a flat box, not the art";
        EXPECT_EQ(image->sprite(), capy::ui::Art(p.art));
        EXPECT_EQ(image->color(), capy::ui::kWhite) << "the art is drawn in its own colours";
    }
    // The close button is the round cross of the art, with no letter drawn over it.
    EXPECT_EQ(w->closeBtn->gameObject()->Find("Text"), nullptr);
    EXPECT_EQ(w->confirmText->text(), "获取体力");
    EXPECT_EQ(w->confirmText->gameObject()->parent(), w->confirmBtn->gameObject());
    // The backdrop dims the screen as a panel's does and takes the presses meant for the game.
    eng::Image* mask = imageAt("Mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->color(), capy::ui::kDim);
    EXPECT_TRUE(mask->raycastTarget());
}

TEST_F(HudTest, WindowsAreReusedByQueueHeadThenByTitle) {
    capy::HUDWnd* first = capy::HUDMgr::ShowHUD(Question("体力提示"));
    // The fade has to run out before the next ShowHUD, since the step below is about a head that
    // is already hidden.
    first->CloseWnd();
    FramesUntilHidden(first);

    // The hidden head of the queue takes a dialog of another title and leaves the queue.
    capy::HUDWnd* second = capy::HUDMgr::ShowHUD(Question("提示", "体力不足"));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Visible(first));
    EXPECT_EQ(first->contentText->text(), "体力不足");
    EXPECT_TRUE(capy::HUDMgr::promptQueue().empty());

    // Empty queue and an unknown title: a new window, on top.
    capy::HUDWnd* third = capy::HUDMgr::ShowHUD(Question("护眼提示"));
    EXPECT_NE(third, first);
    EXPECT_EQ(capy::HUDMgr::hudParent()->childCount(), 2);
    EXPECT_EQ(third->gameObject()->GetSiblingIndex(), 1);

    // A title seen before: the window first made for it, even while it shows another dialog.
    capy::HUDWnd* again = capy::HUDMgr::ShowHUD(Question("体力提示", "再来"));
    // Showing "提示" in this window did not remove its old dictionary entry, so "体力提示" still leads
    // to it although its latest dialog had another title.
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->titleText->text(), "体力提示");
    EXPECT_EQ(first->gameObject()->GetSiblingIndex(), 1) << "moved to the front";
    EXPECT_EQ(capy::HUDMgr::hudParent()->childCount(), 2);
}

TEST_F(HudTest, ConfirmClosesThenCallsBackAndTheFadeRunsTheHideActionAfter18Steps) {
    // The fade counts frames and not seconds: both frame lengths need the same ticks, so 19 frames
    // last about 0.32 s at 60 frames a second but 0.95 s at 20.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        SCOPED_TRACE(dt);
        world().ResetContext();
        std::string order;
        capy::HUDMessage m = Question("提示");
        m.ConfirmAction = [&] { order += "confirm;"; };
        m.HideAction = [&] { order += "hide;"; };
        capy::HUDWnd* w = capy::HUDMgr::ShowHUD(m);
        eng::CanvasGroup* group = w->ThisGroup();
        ASSERT_NE(group, nullptr);

        w->confirmBtn->onClick.Invoke();
        EXPECT_EQ(order, "confirm;") << "the callback runs in the click";
        EXPECT_TRUE(w->isFading);
        // The first step is taken inside the click: 1.0 - 0.05 = 0.95 before any tick.
        EXPECT_NEAR(group->alpha(), 0.95f, 1e-5f);
        // 17 more steps take 0.95 down to 0.10. The next tick runs the hide action and the one
        // after it deactivates the window, so a whole close takes 17 + 1 + 1 = 19 ticks.
        TickFrames(17, dt);
        EXPECT_NEAR(group->alpha(), 0.10f, 1e-4f) << "18 steps of 0.05";
        EXPECT_EQ(order, "confirm;");
        Tick(dt);
        EXPECT_EQ(order, "confirm;hide;");
        EXPECT_FALSE(w->isFading);
        EXPECT_TRUE(Visible(w)) << "deactivated one frame after the hide action";
        Tick(dt);
        EXPECT_FALSE(Visible(w));
        TickFrames(5, dt);
        EXPECT_EQ(order, "confirm;hide;");
    }
}

TEST_F(HudTest, CancelClosesOnceEvenWhenItsCallbackClosesAgain) {
    int hides = 0, cancels = 0;
    capy::HUDMessage m = Question("提示");
    // Declared before the lambda that captures it by reference. ShowHUD fills it in later, which
    // is early enough because the lambda only runs on the click.
    capy::HUDWnd* w = nullptr;
    m.CancelAction = [&] {
        ++cancels;
        w->CloseWnd();
    };
    m.HideAction = [&] { ++hides; };
    w = capy::HUDMgr::ShowHUD(m);
    w->cancleBtn->onClick.Invoke();
    EXPECT_EQ(cancels, 1);
    // Two close requests arrive in one click. A second fade running beside the first would lower
    // alpha twice per frame and end before 19 ticks, and could run the hide action again.
    EXPECT_EQ(FramesUntilHidden(w), 19) << "one fade at the normal speed";
    EXPECT_EQ(hides, 1);
}

TEST_F(HudTest, WindowWithoutButtonsClosesItselfAfterOneAndAHalfSeconds) {
    int hides = 0;
    capy::HUDMessage m("提示", "所有卡皮巴拉都已解锁");
    m.HideAction = [&] { ++hides; };
    capy::HUDWnd* w = capy::HUDMgr::ShowHUD(m);
    EXPECT_FALSE(w->confirmBtn->gameObject()->activeSelf());
    EXPECT_FALSE(w->cancleBtn->gameObject()->activeSelf());
    EXPECT_FALSE(w->closeBtn->gameObject()->activeSelf());
    // 1.45 s and then 1.55 s bracket the self-close at 1.5 s.
    TickSeconds(1.45);
    EXPECT_FALSE(w->isFading);
    TickSeconds(0.1);
    EXPECT_TRUE(w->isFading);
    TickSeconds(0.5);
    EXPECT_FALSE(Visible(w));
    EXPECT_EQ(hides, 1);
}

TEST_F(HudTest, AReusedWindowDropsThePendingSelfCloseOfItsPreviousDialog) {
    capy::HUDWnd* w = capy::HUDMgr::ShowHUD(capy::HUDMessage("提示", "所有卡皮巴拉都已解锁"));
    // Leaves half a second on the first dialog's self-close. The 3 seconds below run well past
    // that moment, so a timer that survived the reuse would hide the question and raise hides.
    TickSeconds(1.0);
    int hides = 0;
    capy::HUDMessage ask = Question("提示", "票券不足");
    ask.HideAction = [&] { ++hides; };
    ASSERT_EQ(capy::HUDMgr::ShowHUD(ask), w);
    TickSeconds(3.0);
    EXPECT_TRUE(Visible(w)) << "the question waits for the player";
    EXPECT_FALSE(w->isFading);
    EXPECT_FLOAT_EQ(w->ThisGroup()->alpha(), 1.0f);
    EXPECT_EQ(hides, 0);
}

TEST_F(HudTest, AReusedWindowStopsAFadeStillRunning) {
    capy::HUDWnd* w = capy::HUDMgr::ShowHUD(Question("提示"));
    w->CloseWnd();
    // Alpha is now 0.95 - 5 * 0.05 = 0.70, so the reuse has to restore it to 1 as well as stop the
    // fade. The second that follows is long enough for a surviving fade to finish and hide the
    // window.
    TickFrames(5);
    ASSERT_EQ(capy::HUDMgr::ShowHUD(Question("提示", "新的")), w) << "still visible: reused by title";
    TickSeconds(1.0);
    EXPECT_TRUE(Visible(w));
    EXPECT_FLOAT_EQ(w->ThisGroup()->alpha(), 1.0f);
    EXPECT_FALSE(w->isFading);
}

TEST_F(HudTest, CloseEnableFalseIgnoresEveryCloseRequest) {
    capy::HUDMessage locked("提示", "请稍候");
    locked.CloseEnable = false;  // and no buttons: the self-close is ignored too
    capy::HUDWnd* w = capy::HUDMgr::ShowHUD(locked);
    w->CloseWnd();
    TickSeconds(5.0);
    EXPECT_TRUE(Visible(w));

    // A later closable message in the same window can be closed.
    capy::HUDWnd* same = capy::HUDMgr::ShowHUD(Question("提示"));
    ASSERT_EQ(same, w);
    // Invoking the event directly reaches its listeners even though this message leaves the close
    // button non-interactable. The close works because the new message replaced the locked state
    // of the previous one.
    w->closeBtn->onClick.Invoke();
    EXPECT_EQ(FramesUntilHidden(w), 19);
}

TEST_F(HudTest, ScaleSetsTheWindowsUniformLocalScale) {
    struct Case {
        capy::Scale scale;
        float expected;
    };
    // The cases share a title and so a window. Each scale must replace the last one: multiplied
    // together they would give 0.5, 0.5 and 0.75.
    for (const Case& c :
         {Case{capy::Scale::Small, 0.5f}, Case{capy::Scale::Middle, 1.0f}, Case{capy::Scale::Big, 1.5f}}) {
        capy::HUDMessage m = Question("护眼提示");
        m.Scale = c.scale;
        capy::HUDWnd* w = capy::HUDMgr::ShowHUD(m);
        EXPECT_EQ(w->transform().localScale(), glm::vec3(c.expected)) << static_cast<int>(c.scale);
    }
}

TEST_F(HudTest, WindowWithoutGroupHidesAtOnceWithoutTheHideAction) {
    int hides = 0;
    eng::GameObject* bare = world().CreateObject("Bare");
    // Added by hand to an object without a CanvasGroup, so there is no alpha to fade. CloseWnd
    // then deactivates the object in the same call, and code waiting for hideAction is not told.
    auto* plain = bare->AddComponent<capy::HUDWnd>();
    plain->hideAction = [&] { ++hides; };
    plain->CloseWnd();
    EXPECT_FALSE(bare->activeSelf());
    EXPECT_EQ(hides, 0);
}

TEST_F(HudTest, MissingTemplatesAreLoggedAndAnswerNone) {
    eng::Templates::Unregister("UI/Wnd/HUDWnd");
    EXPECT_EQ(capy::HUDMgr::ShowHUD(Question("提示")), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "没有获取到 HUD 预制体"));
    // Puts the window template back so that the next failure can come only from the parent
    // template.
    capy::RegisterUiTemplates();

    eng::Templates::Unregister("UI/Wnd/HUDParent");
    // Reaches the parent error only because the failed call above left no parent behind; an
    // existing one would be reused and the missing template would go unnoticed.
    EXPECT_EQ(capy::HUDMgr::ShowHUD(Question("提示")), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "没有获取到 HUD Parent"));
    EXPECT_FALSE(capy::HUDMgr::hudParent());
    capy::RegisterUiTemplates();
    EXPECT_NE(capy::HUDMgr::ShowHUD(Question("提示")), nullptr);
}

TEST_F(HudTest, AFreshWorldStartsWithoutTheOldWindows) {
    capy::HUDWnd* old = capy::HUDMgr::ShowHUD(Question("提示"));
    ASSERT_NE(old, nullptr);
    ResetWorld();
    capy::HUDWnd* w = capy::HUDMgr::ShowHUD(Question("提示"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Visible(w));
    // One entry means the queue holds the new window alone, with nothing carried over from the
    // world before. The old pointer is not used after the reset.
    EXPECT_EQ(capy::HUDMgr::promptQueue().size(), 1u);
}

// A second tap on "确认" while the dialog fades out (a quick double tap) must not run its action again:
// the video or the payment behind it would be asked for twice. Shown again, the buttons react.
TEST_F(HudTest, AFadingDialogsButtonsNoLongerReactToPresses) {
    // Taps go through the UI system's hit test here, because onClick.Invoke would bypass the very
    // block on presses being tested.
    auto& ui = world().AddSystem<eng::UiSystem>(world());
    int confirmed = 0;
    capy::HUDMessage m = Question("提示");
    m.ConfirmAction = [&] { ++confirmed; };
    capy::HUDMgr::ShowHUD(m);
    capy::HUDWnd* w = capy::HUDMgr::PromptWndDict()["提示"].get();
    ASSERT_NE(w, nullptr);
    Tick();
    const eng::UiRect r = eng::FrameOf(*w->confirmBtn->gameObject()).ScreenRect();
    const glm::vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const auto tap = [&] {
        ui.InjectPointerDown(at);
        ui.InjectPointerUp(at);
        Tick();
    };
    tap();
    ASSERT_EQ(confirmed, 1);
    ASSERT_TRUE(Visible(w)) << "fading out";
    // Each tap takes one frame, so both fall well inside the 19-frame fade, while the window is
    // still on screen to be hit.
    tap();
    tap();
    EXPECT_EQ(confirmed, 1);
    FramesUntilHidden(w);
    // The same message is shown again, so a count of 2 proves that reuse lifts the block on the
    // buttons.
    capy::HUDMgr::ShowHUD(m);
    Tick();
    tap();
    EXPECT_EQ(confirmed, 2);
}

}  // namespace
}  // namespace capytest
