// The view utilities: the page swipe through the pointer path, scene switching held at 90 %, the
// elapsed-time clock, list sizing, sprite scaling by screen width, the click sound, and the field
// visibility records of the configuration.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/ui_fixture.h"
#include "ui/audio_manager.h"
#include "ui/click_effect.h"
#include "ui/property_active_attribute.h"
#include "ui/scene_trigger.h"
#include "ui/size_auto_scaler.h"
#include "ui/sprite_scaler.h"
#include "ui/timer.h"
#include "ui/ui_swipe.h"

namespace capytest {
namespace {

// ---- UISwipe ----

class SwipeTest : public UiKitTest {
  protected:
    // The strip is 1488 wide, two pages of 744, so a page is centred when the strip stands at +372
    // or -372. It is placed before UISwipe is added, because the component takes its
    // initialPosition from where the strip stands. The closing tick lets the new components start
    // before a test injects input.
    SwipeTest() : ui(world().AddSystem<eng::UiSystem>(world())) {
        eng::GameObject* canvas = world().CreateObject("Canvas");
        canvas->AddComponent<eng::RectTransform>();
        canvas->AddComponent<eng::Canvas>();
        strip = world().CreateObject("Strip", canvas);
        auto* rt = strip->AddComponent<eng::RectTransform>();
        rt->SetSizeDelta({1488.0f, 600.0f});
        rt->SetAnchoredPosition({capy::UISwipe::kPageOffset, 0.0f});
        strip->AddComponent<eng::Image>();  // takes the presses the drags start with
        swipe = strip->AddComponent<capy::UISwipe>();
        Tick();
    }
    // Read from the transform and not from the anchored position, since tests also place the strip
    // through SetLocalPosition.
    float X() const { return strip->transform().localPosition().x; }
    // A drag across the screen's middle from x0 to x1 in `moves` moves, one frame each.
    void Drag(float x0, float x1, int moves = 4) {
        ui.InjectPointerDown({x0, 640.0f});
        Tick();
        for (int i = 1; i <= moves; ++i) {
            // From 300 to 330 in four moves the pointer passes 307.5, 315, 322.5 and 330. The
            // product is a float before the division, so no step is lost to integer rounding.
            ui.InjectPointerMove({x0 + (x1 - x0) * i / moves, 640.0f});
            Tick();
        }
        ui.InjectPointerUp({x1, 640.0f});
        Tick();
    }

    eng::UiSystem& ui;
    eng::GameObject* strip = nullptr;
    capy::UISwipe* swipe = nullptr;
};

TEST_F(SwipeTest, ADragMovesHalfAsFarAndLettingGoSnapsToAPage) {
    EXPECT_EQ(swipe->initialPosition.x, 372.0f);
    // 40 pixels left: the strip follows by half while held...
    ui.InjectPointerDown({400.0f, 640.0f});
    Tick();
    ui.InjectPointerMove({380.0f, 640.0f});
    Tick();
    ui.InjectPointerMove({360.0f, 640.0f});
    Tick();
    // 372 - 40 / 2 = 352. The distance counts from the press, so the move that starts the drag is
    // included.
    EXPECT_NEAR(X(), 352.0f, 0.01f);
    // ...and snaps to the right page, taking half a second.
    ui.InjectPointerUp({360.0f, 640.0f});
    Tick();
    // initialPosition already names the target page on release, while the strip itself is still on
    // its way there.
    EXPECT_EQ(swipe->initialPosition.x, -372.0f);
    // A quarter second is the middle of the move, so the strip must be strictly between the two
    // places. At 0.55 s it must stand on the page exactly, with no rounding left over.
    TickSeconds(0.25);
    EXPECT_GT(X(), -372.0f);
    EXPECT_LT(X(), 352.0f);
    TickSeconds(0.3);
    EXPECT_EQ(X(), -372.0f);
    EXPECT_FALSE(swipe->showingLeft());

    // Any drag to the right from there goes back; a further drag to the left stays.
    Drag(300.0f, 330.0f);
    // The 30 pixels move the strip from -372 to -357, which is right of the right page's place,
    // and that is enough to choose the left page.
    TickSeconds(0.6);
    EXPECT_EQ(X(), 372.0f);
    Drag(300.0f, 340.0f);  // right of the left page's place: stays on it
    TickSeconds(0.6);
    EXPECT_EQ(X(), 372.0f);
}

// The choice has no dead zone: 371 is less than 372, so a single unit turns the page. OnEndDrag
// gets an empty event because the decision rests on where the strip stands, not on the pointer.
TEST_F(SwipeTest, AStripOneUnitLeftOfItsPlaceStillSnapsRight) {
    strip->transform().SetLocalPosition({371.0f, 0.0f, 0.0f});
    swipe->OnEndDrag({});
    TickSeconds(0.6);
    EXPECT_EQ(X(), -372.0f);
    EXPECT_EQ(strip->transform().localPosition().y, 0.0f);
}

TEST_F(SwipeTest, TurnsGoToTheirPageAndANewTurnOrADragTakesOver) {
    swipe->TurnToRight();
    // 0.2 s is inside the half second of the first turn. If that turn kept running beside the new
    // one, both would write the position and the strip might not end on 372.
    TickSeconds(0.2);
    swipe->TurnToLeft();  // half way: turns back from where it is
    TickSeconds(0.6);
    EXPECT_EQ(X(), 372.0f);
    EXPECT_TRUE(swipe->showingLeft());

    swipe->TurnToRight();
    TickSeconds(0.1);
    ui.InjectPointerDown({400.0f, 640.0f});
    Tick();
    // Taken after the frame of the press, when the turn must already have stopped. The moves then
    // add 60 pixels, 30 units; a turn still running would pull the strip left of that.
    const float mid = X();
    ui.InjectPointerMove({440.0f, 640.0f});
    Tick();
    ui.InjectPointerMove({460.0f, 640.0f});
    Tick();
    EXPECT_NEAR(X(), mid + 30.0f, 0.01f) << "the finger holds the strip; the turn has stopped";
}

// ---- SceneTrigger ----

class SceneTriggerTest : public UiKitTest {
  protected:
    // The preferences go to a store in this test's temporary folder. Scene 0 fills in trigger and
    // view while it is being built, so they are null until LoadScene(0) has run.
    SceneTriggerTest() {
        world().AddSystem<eng::KeyValueStore>(tempDir() / "prefs.db");
        world().RegisterScene(0, "Old", [this](eng::World& w) {
            eng::GameObject* o = w.CreateObject("Old");
            trigger = o->AddComponent<capy::SceneTrigger>();
            view = w.CreateObject("LoadingView", o);
            view->SetActive(false);
            trigger->loadingView = view;
            trigger->progressFill = w.CreateObject("Fill", o)->AddComponent<eng::Image>();
        });
        for (int n : {1, 2})
            world().RegisterScene(n, "New" + std::to_string(n), [](eng::World& w) { w.CreateObject("New"); });
        world().LoadScene(0);
        Tick();
    }
    // Frames until scene `n` is active (at most 5 s); the unscaled time it took from when the
    // loading view's bar first showed 90 %.
    double SecondsAfterNinety(int n) {
        // -1 stands for "not seen yet", so just the first frame at 90 % is recorded. 300 frames of
        // 1/60 s make the limit of five seconds.
        double ninety = -1.0;
        for (int i = 0; i < 300 && world().activeSceneIndex() != n; ++i) {
            Tick();
            // This has to come before the checks below: once the new scene is active, view and
            // trigger belonged to the old one and must not be touched.
            if (world().activeSceneIndex() == n) break;
            EXPECT_TRUE(view->activeSelf()) << "the loading view shows while the old scene stays";
            if (ninety < 0.0 && trigger->progressFill->fillAmount() >= 0.9f)
                ninety = world().time().unscaledTime;
        }
        EXPECT_EQ(world().activeSceneIndex(), n);
        EXPECT_GE(ninety, 0.0) << "the load was seen held at 90 %";
        // Unscaled time keeps the result meaningful when the time scale is zero.
        return world().time().unscaledTime - ninety;
    }

    // Both point into scene 0 and are valid only while that scene stays loaded.
    capy::SceneTrigger* trigger = nullptr;
    eng::GameObject* view = nullptr;
};

TEST_F(SceneTriggerTest, TheOldSceneStaysASecondAfterTheNewOneIsNinetyPercentLoaded) {
    trigger->GotoTargetScene(1);
    EXPECT_TRUE(trigger->loading());
    const double held = SecondsAfterNinety(1);
    EXPECT_GE(held, 1.0);
    // Two and a half frames of slack: the hold may end up to two whole frames late, but a third
    // would fail.
    EXPECT_LE(held, 1.0 + 2.5 / 60.0);
    EXPECT_NE(world().FindObject("New"), nullptr);
    EXPECT_EQ(world().FindObject("Old"), nullptr);
}

TEST_F(SceneTriggerTest, APausedGameStillLeaves) {
    // A hold counted in scaled time would never end here, and the helper would run into its frame
    // limit with the old scene still active.
    eng::Time::SetTimeScale(0.0f);
    trigger->GotoTargetScene(1);
    EXPECT_GE(SecondsAfterNinety(1), 1.0);
}

TEST_F(SceneTriggerTest, AMusicSetButtonStoresTheSetThenOpensTheStage) {
    trigger->GotoTargetSceneTwoWithVersion(2);
    EXPECT_EQ(trigger->currentVersionIndex, 2);
    // The fallback of -1 tells a value that was not stored from a stored one. The load that
    // follows needs no timing check, since the helper itself expects scene 2 to become active.
    EXPECT_EQ(eng::Prefs::GetInt("SelectedVersion", -1), 2);
    SecondsAfterNinety(2);
}

TEST_F(SceneTriggerTest, AnUnknownSceneOrASecondLoadIsRefused) {
    // Only 0, 1 and 2 are registered. The refusal must come before the loading view is shown, and
    // it must leave the trigger able to load scene 1 afterwards.
    trigger->GotoTargetScene(7);
    EXPECT_FALSE(trigger->loading());
    EXPECT_FALSE(view->activeSelf());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Scene 7 couldn't be loaded"));

    trigger->GotoTargetScene(1);
    trigger->GotoTargetScene(2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[SceneTrigger] 场景正在加载中，忽略场景 2"));
    SecondsAfterNinety(1);
    // Two seconds are longer than the one second hold, so a load of scene 2 waiting behind the
    // first would have come through by now.
    TickSeconds(2.0);
    EXPECT_EQ(world().activeSceneIndex(), 1) << "nothing else was queued behind it";
}

// ---- Timer, SizeAutoScaler, SpriteScaler, ClickEffect ----

TEST_F(UiKitTest, TheClockCountsMinutesAndSecondsAndWrapsAfterAnHour) {
    eng::GameObject* o = world().CreateObject("Clock");
    auto* text = o->AddComponent<eng::Text>();
    auto* clock = o->AddComponent<capy::Timer>();
    clock->timerText = text;
    Tick();
    EXPECT_EQ(text->text(), "总时间: 00:00");
    // 124.9 + 0.2 = 125.1 s, which is 2 minutes and 5 whole seconds; the fraction is dropped.
    clock->timer = 124.9f;
    Tick(0.2f);
    EXPECT_EQ(text->text(), "总时间: 02:05");
    // 3599.9 + 0.2 passes 3600, and the timer goes to exactly 0 instead of keeping the 0.1 s left
    // over.
    clock->timer = 3599.9f;
    Tick(0.2f);
    EXPECT_EQ(clock->timer, 0.0f);
    EXPECT_EQ(text->text(), "总时间: 00:00");
}

TEST_F(UiKitTest, AListSizesItselfToTheChildrenSwitchedOn) {
    eng::GameObject* list = world().CreateObject("List");
    auto* rt = list->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta({50.0f, 80.0f});
    for (int i = 0; i < 5; ++i) world().CreateObject("Item", list)->SetActive(i != 1 && i != 3);
    // Two of five are off.
    auto* sizer = list->AddComponent<capy::SizeAutoScaler>();
    // Items 0, 2 and 4 are on, and 3 x 100 gives 300. The height of 80 set above must survive, as
    // the height is not adjusted yet.
    sizer->AdjustSize();
    EXPECT_EQ(rt->rect().width, 300.0f);
    EXPECT_EQ(rt->rect().height, 80.0f);
    EXPECT_TRUE(log.Contains("childCount: 3"));

    // Now the other axis: 3 x 40 = 120, while the width keeps the 300 of the first call because
    // its switch is off.
    sizer->adjustHeight = true;
    sizer->adjustWidth = false;
    sizer->childHeight = 40.0f;
    sizer->AdjustSize();
    EXPECT_EQ(rt->rect().width, 300.0f);
    EXPECT_EQ(rt->rect().height, 120.0f);

    // An object without a rectangle only counts.
    world().CreateObject("Plain")->AddComponent<capy::SizeAutoScaler>()->AdjustSize();
    EXPECT_TRUE(log.Contains("childCount: 0"));
}

TEST_F(UiKitTest, ASpriteWidensAndNarrowsWithTheScreenWidth) {
    auto& ui = world().AddSystem<eng::UiSystem>(world());
    eng::GameObject* cam = world().CreateObject("Main Camera");
    // The tag makes this the main camera, which the scaler looks for; the last part of the test
    // switches it off.
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    eng::GameObject* sprite = world().CreateObject("Floor");
    sprite->AddComponent<capy::SpriteScaler>();
    Tick();
    EXPECT_FLOAT_EQ(sprite->transform().localScale().x, 3.4f);
    EXPECT_TRUE(log.Contains("屏幕尺寸: 720x1280"));

    struct Case {
        float width, scaleX;
    };
    // The scale falls in a line from 3.4 at 720 to 2.85 at 1080. 900 is halfway, (900 - 720) / 360
    // = 0.5, so 3.4 - 0.5 x 0.55 = 3.125. Widths beyond either end, 600 and 2000, are held at the
    // nearest end. Only x follows the width; y and z stay at 1 and 6.
    for (const Case c : {Case{1080, 2.85f}, Case{900, 3.125f}, Case{2000, 2.85f}, Case{600, 3.4f}}) {
        ui.SetScreenSize({c.width, c.width * 16.0f / 9.0f});
        Tick();
        EXPECT_FLOAT_EQ(sprite->transform().localScale().x, c.scaleX) << c.width;
        EXPECT_EQ(sprite->transform().localScale().y, 1.0f);
        EXPECT_EQ(sprite->transform().localScale().z, 6.0f);
    }
    EXPECT_TRUE(log.Contains("屏幕尺寸: 900x1600"));
    EXPECT_TRUE(log.Contains("插值系数: 0.500"));

    // Without a main camera nothing is scaled.
    cam->SetActive(false);
    eng::GameObject* other = world().CreateObject("Other");
    other->AddComponent<capy::SpriteScaler>();
    Tick();
    EXPECT_EQ(other->transform().localScale().x, 1.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "未找到主摄像机！"));
}

// The first click comes before an AudioManager exists. The single request found at the end shows
// that it was dropped and not kept until the service appeared.
TEST_F(UiKitTest, TheClickEffectPlaysTheButtonSound) {
    world().CreateObject("Button")->AddComponent<capy::ClickEffect>()->PlayEffect();  // no service: nothing
    auto* audio = world().CreateObject("AudioManager")->AddComponent<capy::AudioManager>();
    world().CreateObject("Button")->AddComponent<capy::ClickEffect>()->PlayEffect();
    ASSERT_EQ(audio->effectRequests().size(), 1u);
    EXPECT_EQ(audio->effectRequests()[0].name, "按钮");
    EXPECT_EQ(audio->effectRequests()[0].volume, 1.0f);
}

// ---- PropertyActiveAttribute ----

TEST(PropertyActiveAttribute, ShowsTheFieldWhileTheOtherComparesWithTheValue) {
    using capy::CompareType;
    using capy::PropertyActiveAttribute;
    struct Case {
        PropertyActiveAttribute attr;
        capy::PropertyValue current;
        bool shows;
    };
    // Numbers compare across types, so 8.5 is less than the int 9. A string against a number has
    // no order: Equal and Less fail, and NonEqual is the one that holds. The rows with 9 on both
    // sides separate the strict comparisons from those that include equality.
    const Case cases[] = {
        {{"isLocationBlock", CompareType::Equal, true}, true, true},
        {{"isLocationBlock", CompareType::Equal, true}, false, false},
        {{"platform", CompareType::Equal, 3}, 3, true},
        {{"limitRule", CompareType::NonEqual, 0}, 0, false},
        {{"limitRule", CompareType::NonEqual, 0}, 2, true},
        {{"hour", CompareType::Less, 9}, 8.5, true},
        {{"hour", CompareType::LessEqual, 9}, 9, true},
        {{"hour", CompareType::More, 9}, 9, false},
        {{"hour", CompareType::MoreEqual, 9}, 10, true},
        {{"channel", CompareType::Equal, "vivo"}, std::string("vivo"), true},
        {{"channel", CompareType::Equal, "vivo"}, 1, false},
        {{"channel", CompareType::NonEqual, "vivo"}, 1, true},
        {{"channel", CompareType::Less, "vivo"}, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.attr.Shows(c.current), c.shows)
            << c.attr.field << " compare " << static_cast<int>(c.attr.compareType);

    // The fourth argument fills the optional second value; with three arguments it stays empty, as
    // the check below shows.
    const PropertyActiveAttribute two("hour", CompareType::More, 9, 18);
    ASSERT_TRUE(two.compareValue1.has_value());
    EXPECT_EQ(std::get<int>(*two.compareValue1), 18);
    EXPECT_FALSE(PropertyActiveAttribute("a", CompareType::Equal, 1).compareValue1.has_value());
    // A string literal can convert to bool as well as to std::string, so this makes sure that the
    // text is what gets stored.
    EXPECT_TRUE(std::holds_alternative<std::string>(
        PropertyActiveAttribute("a", CompareType::Equal, "x").compareValue));
    // Pins the enumerator's number, so inserting another one before it makes the test fail.
    EXPECT_EQ(static_cast<int>(CompareType::MoreEqual), 5);
}

}  // namespace
}  // namespace capytest
