// Toasts from the "Utilities/Toast" template: layout by position and length, drift, fade, lifetime,
// and which of them take presses.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/ui_fixture.h"
#include "ui/toast.h"

namespace capytest {
namespace {

// MakeToast hands nothing back to these tests, so they find the toast through the world and read
// its parts from there.
class ToastTest : public UiKitTest {
  protected:
    // Gives null when there is no toast, so callers assert before using it. The tests that call it
    // keep one toast alive at a time and so don't depend on the order of the search result.
    capy::Toast* LastToast() {
        auto all = world().FindObjectsOfType<capy::Toast>(true);
        return all.empty() ? nullptr : all.back();
    }
    // Two rectangles matter: the background, whose place and width are set, and the root, which
    // the drift moves.
    static eng::RectTransform* Bg(capy::Toast* t) { return t->toastBg->GetComponent<eng::RectTransform>(); }
    static eng::RectTransform* Root(capy::Toast* t) { return t->GetComponent<eng::RectTransform>(); }
};

// The template's root is a screen canvas: w x h = 720 x 1280, so w/5 = 144 and 2h/5 = 512.
TEST_F(ToastTest, PositionsFollowTheTable) {
    struct Case {
        int pos;
        float x, y;
    };
    // From 1 at the top the numbers run clockwise: 2 is up and right at (144, 512), 5 straight
    // down at (0, -512), 7 left at (-144, 0). 0 is the centre.
    const Case cases[] = {
        {0, 0, 0},      {1, 0, 512},  {2, 144, 512},   {3, 144, 0},
        {4, 144, -512}, {5, 0, -512}, {6, -144, -512}, {7, -144, 0},
        {8, -144, 512}, {9, 0, -512}, {-1, 0, -512},   {42, 0, -512},  // outside the enumeration: like BOTTOM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        // The cast lets the table pass numbers such as 42 that have no enumerator. No tick follows
        // before the checks, so the drift has not moved anything and exact comparison holds.
        capy::Toast::MakeToast({.text = "票券 +400", .pos = static_cast<capy::ToastPos>(c.pos)});
        capy::Toast* t = LastToast();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Bg(t)->anchoredPosition(), glm::vec2(c.x, c.y));
        EXPECT_EQ(Root(t)->anchoredPosition(), glm::vec2(c.x, c.y))
            << "the drift starts where the toast sits";
        // Removed at once, so that the next round's LastToast can find no toast but its own.
        world().DestroyImmediate(t->gameObject());
    }
}

TEST_F(ToastTest, LengthSetsTheBackgroundWidth) {
    struct Case {
        int length;
        float width;
    };
    const float templateWidth = 360.0f;  // what the template gives before Show
    // 2 gives half of the 720 wide canvas and 3 the full width. 0 and 7 match no width and leave
    // what the template had, which is also 360.
    const Case cases[] = {{2, 360.0f}, {3, 720.0f}, {0, templateWidth}, {7, templateWidth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        capy::Toast::MakeToast({.text = "x", .length = static_cast<capy::ToastLength>(c.length)});
        capy::Toast* t = LastToast();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Bg(t)->sizeDelta(), glm::vec2(c.width, 80.0f));
        world().DestroyImmediate(t->gameObject());
    }
}

TEST_F(ToastTest, DefaultToastDriftsFadesAndIsDestroyedAfterDurationPlusFade) {
    capy::Toast::MakeToast({.text = "体力 +1"});
    capy::Toast* t = LastToast();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->toastText->text(), "体力 +1");
    EXPECT_EQ(Bg(t)->sizeDelta(), glm::vec2(360.0f, 80.0f));
    // The toast destroys itself during the test, which would leave a plain pointer dangling. The
    // Ref turns false instead, and the last checks read exactly that.
    eng::Ref<eng::GameObject> obj(t->gameObject());
    eng::RectTransform* root = Root(t);
    auto* group = obj->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr) << "the fade adds its group";

    // Each frame shows the time reached before its own step, so values trail by up to two frames
    // (1/30 s: 1.7 units of drift, 11 units and 0.11 of opacity in the fade).
    TickSeconds(1.0);
    EXPECT_NEAR(root->anchoredPosition().y, -512.0f + 50.0f, 2.0f) << "halfway through the drift";
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // The drift covers 100 units in the 2 s duration, then another 100 in the 0.3 s fade. At 2.15
    // s that makes 100 + 50 = 150 units above the start, with opacity near one half.
    TickSeconds(1.0 + 0.15);
    EXPECT_NEAR(root->anchoredPosition().y, -512.0f + 150.0f, 12.0f) << "halfway through the fade";
    EXPECT_NEAR(group->alpha(), 0.5f, 0.12f);
    EXPECT_TRUE(obj) << "alive until duration + 0.3 s";
    // The end is due at 2.0 + 0.3 = 2.3 s. The checks bracket it at 2.25 s, still alive, and 2.35
    // s, gone.
    TickSeconds(0.1);
    EXPECT_TRUE(obj);
    TickSeconds(0.1);
    EXPECT_FALSE(obj);
}

TEST_F(ToastTest, ZeroDurationStartsFadingAtOnceFromTheMidpoint) {
    capy::Toast::MakeToast({.text = "x", .duration = 0.0f, .pos = capy::ToastPos::CENTER});
    capy::Toast* t = LastToast();
    ASSERT_NE(t, nullptr);
    eng::Ref<eng::GameObject> obj(t->gameObject());
    // With no duration the first 100 units of drift count as done, so the root stands at (0, 100)
    // before any tick, straight from MakeToast.
    EXPECT_EQ(Root(t)->anchoredPosition(), glm::vec2(0.0f, 100.0f));
    TickSeconds(0.15);
    // Half of the fade gives about 0.5, and the two frames of lag add up to 0.11, so 0.7 leaves
    // room while still proving that the fade has begun.
    EXPECT_LT(obj->GetComponent<eng::CanvasGroup>()->alpha(), 0.7f);
    TickSeconds(0.2);
    EXPECT_FALSE(obj);
}

TEST_F(ToastTest, SeveralToastsLiveSideBySide) {
    capy::Toast::MakeToast({.text = "a", .duration = 0.5f});
    capy::Toast::MakeToast({.text = "b", .duration = 1.5f});
    EXPECT_EQ(world().FindObjectsOfType<capy::Toast>().size(), 2u);
    // At 1.0 s the first toast has passed its end at 0.5 + 0.3 = 0.8 s, while the second lives
    // until 1.5 + 0.3 = 1.8 s.
    TickSeconds(1.0);
    auto left = world().FindObjectsOfType<capy::Toast>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->toastText->text(), "b");
}

TEST_F(ToastTest, MissingTemplateOrScriptIsLoggedAndShowsNothing) {
    // Templates are registered statically and not in the world, so the change would outlast this
    // test's world. The real set is registered again at the end.
    eng::Templates::Unregister("Utilities/Toast");
    capy::Toast::MakeToast({.text = "x"});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "没有获取到 Toast 预制体"));
    EXPECT_EQ(world().objectCount(), 0u);

    // This template can be built but its object has no Toast component, which leads to the second
    // message. Unlike the first case, an object has been created by then.
    eng::Templates::Register("Utilities/Toast", [](eng::World& w) { return w.CreateObject("NotAToast"); });
    capy::Toast::MakeToast({.text = "x"});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Toast 预制体上没有找到 Toast 脚本"));
    EXPECT_NE(world().FindObject("NotAToast"), nullptr) << "the copy stays in the scene";
    capy::RegisterUiTemplates();
}

// A press on the screen while a toast shows: a plain toast lets it through to the game, a modal one
// (a video) takes it for as long as it lives, fade included.
TEST_F(ToastTest, OnlyAModalToastTakesPressesAndOnlyUntilJustAfterItIsGone) {
    auto& ui = world().AddSystem<eng::UiSystem>(world());
    eng::GameObject* canvas = world().CreateObject("Game");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* under = world().CreateObject("Under", canvas);
    under->AddComponent<eng::RectTransform>()->SetSizeDelta({720.0f, 1280.0f});
    under->AddComponent<eng::Image>();
    int clicks = 0;
    under->AddComponent<eng::Button>()->onClick.AddListener([&] { ++clicks; });
    const auto tap = [&] {
        ui.InjectPointerDown({360.0f, 640.0f});
        ui.InjectPointerUp({360.0f, 640.0f});
        Tick();
    };

    struct Case {
        bool modal;
        int clicksWhileShown;
    };
    for (const Case c : {Case{false, 2}, Case{true, 0}}) {
        SCOPED_TRACE(c.modal);
        clicks = 0;
        capy::Toast::MakeToast({.text = "视频播放中…", .duration = 1.5f, .modal = c.modal});
        eng::Ref<eng::GameObject> toast(LastToast()->gameObject());
        tap();
        TickSeconds(1.5 + 0.2);  // fading out
        ASSERT_TRUE(toast);
        tap();
        EXPECT_EQ(clicks, c.clicksWhileShown);
        TickSeconds(0.2);  // faded out: a plain toast is gone, a modal one holds on a little
        EXPECT_EQ(static_cast<bool>(toast), c.modal);
        tap();
        EXPECT_EQ(clicks, c.clicksWhileShown + (c.modal ? 0 : 1)) << "a burst of taps ends on nothing";
        TickSeconds(capy::Toast::kModalAfterSeconds);
        ASSERT_FALSE(toast);
        clicks = 0;
        tap();
        EXPECT_EQ(clicks, 1) << "gone, it takes nothing";
    }
}

}  // namespace
}  // namespace capytest
