// Panels, tips, lifecycle forwarding and start-disabled objects on the manual clock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/ui_fixture.h"
#include "ui/action_mono_life.h"
#include "ui/start_disable.h"
#include "ui/tip_ui.h"

namespace capytest {
namespace {

using PanelTest = UiKitTest;

TEST_F(PanelTest, TakesTheAnimationPlayerOfItsObjectAndShowPlaysTheFadeIn) {
    capy::UIBaseSample* panel = MakePanel("Panel");
    ASSERT_TRUE(panel->anim);
    EXPECT_EQ(panel->anim.get(), panel->GetComponent<eng::Animation>());
    // Switched off first, so that Show has to activate the object itself before it can play the
    // clip.
    panel->gameObject()->SetActive(false);

    int shown = 0;
    panel->onShow.AddListener([&] { ++shown; });
    panel->Show();
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_TRUE(panel->anim->IsPlaying("UIFadeIn"));

    // 0.45 s and then 0.55 s bracket the default delay of half a second.
    TickSeconds(0.45);
    EXPECT_EQ(shown, 0) << "onShow waits delayTime";
    TickSeconds(0.1);
    EXPECT_EQ(shown, 1);
    TickSeconds(2.0);
    EXPECT_EQ(shown, 1) << "once per Show";
}

// onHide belongs to the delayed path only. Code that has to hear of a hide needs delayHide set,
// since an instant one switches the object off silently.
TEST_F(PanelTest, HideWithoutDelaySwitchesOffInTheSameCallAndNeverFiresOnHide) {
    capy::UIBaseSample* panel = MakePanel("Panel", /*delayHide=*/false);
    int hidden = 0;
    panel->onHide.AddListener([&] { ++hidden; });
    panel->Hide();
    EXPECT_FALSE(panel->IsShowing());
    TickSeconds(2.0);
    EXPECT_EQ(hidden, 0);
}

TEST_F(PanelTest, DelayedHideFadesOutThenSwitchesOffAndFiresOnHideAfterTheDelay) {
    // Two lengths show that the wait follows the panel's own delay and not a fixed fade time. The
    // checks fall at 0.45 and 0.55 s for the first, at 1.20 and 1.30 s for the second.
    for (float delay : {0.5f, 1.25f}) {
        SCOPED_TRACE(delay);
        capy::UIBaseSample* panel = MakePanel("Panel", /*delayHide=*/true, delay);
        int hidden = 0;
        panel->onHide.AddListener([&] {
            ++hidden;
            // Checked inside the listener, so a handler may still rely on the panel being active
            // when it runs.
            EXPECT_TRUE(panel->gameObject()->activeSelf()) << "onHide comes before the switch-off";
        });
        panel->Hide();
        EXPECT_TRUE(panel->anim->IsPlaying("UIFadeOut"));
        TickSeconds(delay - 0.05);
        EXPECT_TRUE(panel->IsShowing()) << "visible while it fades";
        EXPECT_EQ(hidden, 0);
        TickSeconds(0.1);
        EXPECT_FALSE(panel->IsShowing());
        EXPECT_EQ(hidden, 1);
    }
}

TEST_F(PanelTest, PlayHideAtStartHidesThroughHideWhenFirstActive) {
    // The flag goes through the ordinary Hide, so delayHide still decides the outcome: this panel
    // is gone within the first tick, while the next one plays its fade for half a second.
    capy::UIBaseSample* instant = MakePanel("Instant", /*delayHide=*/false, 0.5f, /*playHideAtStart=*/true);
    capy::UIBaseSample* fading = MakePanel("Fading", /*delayHide=*/true, 0.5f, /*playHideAtStart=*/true);
    capy::UIBaseSample* plain = MakePanel("Plain");
    EXPECT_TRUE(instant->IsShowing()) << "nothing happens before the first active frame";
    Tick();
    EXPECT_FALSE(instant->IsShowing());
    EXPECT_TRUE(fading->IsShowing());
    EXPECT_TRUE(fading->anim->IsPlaying("UIFadeOut"));
    TickSeconds(0.55);
    EXPECT_FALSE(fading->IsShowing());
    EXPECT_TRUE(plain->IsShowing());
}

TEST_F(PanelTest, ShowAndHideStaysTwoSecondsPlusTheFade) {
    capy::UIBaseSample* instant = MakePanel("Instant");
    capy::UIBaseSample* fading = MakePanel("Fading", /*delayHide=*/true, 0.5f);
    for (auto* p : {instant, fading}) {
        p->gameObject()->SetActive(false);
        p->ShowAndHide();
    }
    // Both hides begin at 2.0 s. The instant panel is on at 1.95 and off at 2.05; the fading one
    // is still on at 2.05 and off at 2.55, after its extra 0.5 s.
    TickSeconds(1.95);
    EXPECT_TRUE(instant->IsShowing());
    EXPECT_TRUE(fading->IsShowing());
    TickSeconds(0.1);
    EXPECT_FALSE(instant->IsShowing());
    EXPECT_TRUE(fading->IsShowing());
    TickSeconds(0.5);
    EXPECT_FALSE(fading->IsShowing());
}

TEST_F(PanelTest, APanelWithoutAnimationPlayerStillShowsAndHides) {
    eng::GameObject* o = world().CreateObject("Bare");
    auto* panel = o->AddComponent<capy::UIBaseSample>();
    // No delay is given, so the default applies and 0.6 s is enough to pass it. The wait does not
    // depend on a clip: without a player the panel still switches off on time.
    panel->delayHide = true;
    EXPECT_FALSE(panel->anim);
    panel->Show();
    panel->Hide();
    TickSeconds(0.6);
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, ""));
}

TEST_F(PanelTest, TipShowsItsLineForTwoSeconds) {
    capy::UIBaseSample* panel = MakePanel("TipPanel");
    panel->gameObject()->SetActive(false);
    eng::GameObject* labelObject = world().CreateObject("TipText", panel->gameObject());
    auto* label = labelObject->AddComponent<eng::Text>();
    auto* tip = panel->gameObject()->AddComponent<capy::TipUI>();
    // The tip only sets the text and leaves the timing to the panel, so both links must be set
    // before ShowTip. This panel hides without a delay, which is why it is gone right after 2 s
    // with no fade added.
    tip->uiBase = panel;
    tip->tipLabel = label;

    tip->ShowTip("点得太快了~~~");
    EXPECT_EQ(tip->tipText, "点得太快了~~~");
    EXPECT_EQ(label->text(), "点得太快了~~~");
    EXPECT_TRUE(panel->IsShowing());
    TickSeconds(1.95);
    EXPECT_TRUE(panel->IsShowing());
    TickSeconds(0.1);
    EXPECT_FALSE(panel->IsShowing());
}

TEST_F(PanelTest, TipWithoutPanelKeepsTheLineAndLogs) {
    auto* tip = world().CreateObject("Tip")->AddComponent<capy::TipUI>();
    // The line is stored even though there is no panel to show it, so tipText can be read
    // afterwards; the lack of a panel is a warning and not an error.
    tip->ShowTip("体力不足");
    EXPECT_EQ(tip->tipText, "体力不足");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "没有提示面板"));
}

TEST_F(PanelTest, ActionMonoLifeForwardsTheFiveMomentsInOrder) {
    std::vector<std::string> seen;
    eng::GameObject* o = world().CreateObject("Life");
    {
        // The scope holds back awake and enable until it closes. Without it both would fire inside
        // AddComponent, before the listeners below exist, and the list would miss them.
        eng::BuildScope scope(world());
        auto* life = o->AddComponent<capy::ActionMonoLife>();
        life->awakeEvent.AddListener([&] { seen.push_back("awake"); });
        life->enableEvent.AddListener([&] { seen.push_back("enable"); });
        life->startEvent.AddListener([&] { seen.push_back("start"); });
        life->disableEvent.AddListener([&] { seen.push_back("disable"); });
        life->destroyEvent.AddListener([&] { seen.push_back("destroy"); });
    }
    // No tick has run yet, so start is still to come; it waits for the first active frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "enable"}));
    Tick();
    // Switching off and on repeats disable and enable but not start, which comes once per
    // component. Destroying an active object then sends disable before destroy.
    o->SetActive(false);
    o->SetActive(true);
    Tick();
    world().Destroy(o);
    Tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "enable", "start", "disable", "enable", "disable",
                                              "destroy"}));

    // Lists nobody bound are simply absent.
    eng::GameObject* bare = world().CreateObject("Bare");
    bare->AddComponent<capy::ActionMonoLife>();
    Tick();
    world().Destroy(bare);
    Tick();
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, ""));
}

TEST_F(PanelTest, StartDisableSwitchesItsObjectOffWhenFirstActiveOnly) {
    eng::GameObject* o = world().CreateObject("Hint");
    o->AddComponent<capy::StartDisable>();
    EXPECT_TRUE(o->activeSelf());
    // The switch-off waits for the first active frame and is spent there, so later code can turn
    // the object on for good.
    Tick();
    EXPECT_FALSE(o->activeSelf());
    o->SetActive(true);
    TickFrames(3);
    EXPECT_TRUE(o->activeSelf()) << "a second activation stays on";
}

// A closing panel: its backdrop still takes the presses while it fades, its buttons no longer choose,
// and the game behind gets nothing until it is gone. Shown again meanwhile, it stays and reacts.
TEST_F(PanelTest, AClosingPanelSwallowsPressesUntilGoneAndReopenedItStays) {
    auto& ui = world().AddSystem<eng::UiSystem>(world());
    eng::GameObject* canvas = world().CreateObject("Canvas");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>();
    // The listener keeps a reference to the counter, so the counter must outlive the button; both
    // are locals of the test. The button is as large as the screen, so a tap at its centre hits
    // whichever one is on top.
    const auto fullScreenButton = [&](eng::GameObject* parent, const char* name, int& clicks) {
        eng::GameObject* o = world().CreateObject(name, parent);
        o->AddComponent<eng::RectTransform>()->SetSizeDelta({720.0f, 1280.0f});
        o->AddComponent<eng::Image>();
        o->AddComponent<eng::Button>()->onClick.AddListener([&clicks] { ++clicks; });
    };
    int behind = 0, choice = 0;
    fullScreenButton(canvas, "Behind", behind);
    capy::UIBaseSample* panel = MakePanel("Panel", /*delayHide=*/true, 0.5f);
    // Attached after "Behind", so the panel is the later sibling and gets the presses first.
    panel->gameObject()->SetParent(canvas);
    panel->gameObject()->AddComponent<eng::RectTransform>();
    fullScreenButton(panel->gameObject(), "Choice", choice);
    const auto tap = [&] {
        ui.InjectPointerDown({360.0f, 640.0f});
        ui.InjectPointerUp({360.0f, 640.0f});
        Tick();
    };
    Tick();
    tap();
    ASSERT_EQ(choice, 1);

    panel->Hide();
    // The tap lands 0.2 s into a 0.5 s fade. The further 0.4 s passes its end, so the next tap
    // finds the panel gone and reaches the button behind.
    TickSeconds(0.2);
    tap();
    EXPECT_EQ(choice, 1) << "the player has left this panel";
    EXPECT_EQ(behind, 0) << "nor does the press reach the game behind";
    TickSeconds(0.4);
    ASSERT_FALSE(panel->IsShowing());
    tap();
    EXPECT_EQ(behind, 1);

    panel->Show();
    TickSeconds(0.1);
    panel->Hide();
    TickSeconds(0.2);
    // The earlier Hide still has about 0.3 s to run. Show has to cancel it, or the panel would
    // switch off during the second that follows.
    panel->Show();  // changed their mind while it faded
    TickSeconds(1.0);
    EXPECT_TRUE(panel->IsShowing());
    tap();
    EXPECT_EQ(choice, 2);
}

}  // namespace
}  // namespace capytest
