// The ad buttons designers put on buttons and toggles, and the treasure window: what each press asks
// of the ad manager, the banner loop started once a run, the toggle that asks only when switched on,
// the reward button bound only where the treasure is allowed, the OPPO-only "more games" button, and
// the treasure's fill, drain and video.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "publishing/banner_ad_btn.h"
#include "publishing/loop_banner_btn.h"
#include "publishing/more_btn.h"
#include "publishing/native_ad_btn.h"
#include "publishing/native_ad_toggle.h"
#include "publishing/reward_ad_btn.h"
#include "publishing/treasure_wnd.h"
#include "tests/publishing/ad_fixture.h"

namespace {

using namespace adtest;

// An adapter that records what it is asked for; a video finishes in the next frame.
class RecordingSDK : public ADSDK {
  public:
    void Reward(std::function<void()> rewardSuccess) override {
        ++videos;
        world().PostToMainThread(std::move(rewardSuccess));
    }
    void ShowNativeAd(NativeType kind) override { natives.push_back(kind); }
    void ShowBannerAd() override { ++banners; }

    int videos = 0;
    int banners = 0;
    std::vector<NativeType> natives;
};

class AdButtonsTest : public AdTest {
  protected:
    // A manager of `platform` with every limit off, and the recording adapter.
    ADMgr* Start(Platform platform = Platform::OppoApk,
                 const std::function<void(AdParamScriptObject&)>& edit = {}) {
        ADMgr* m = StartManager(Config(platform, ADLimitType::正常屏蔽, edit));
        sdk = m->gameObject()->AddComponent<RecordingSDK>();
        ADMgr::CurSDK() = sdk;
        return m;
    }
    // A button carrying component T, first active in the next frame.
    template <class T>
    T* ButtonWith(eng::GameObject** out = nullptr) {
        eng::GameObject* o = world().CreateObject("Btn");
        o->AddComponent<eng::Button>();
        T* c = o->AddComponent<T>();
        if (out) *out = o;
        Tick();
        return c;
    }
    static void Press(eng::GameObject* o) { o->GetComponent<eng::Button>()->onClick.Invoke(); }

    RecordingSDK* sdk = nullptr;
};

TEST_F(AdButtonsTest, EachPressOfABannerOrNativeButtonAsksTheManagerOnce) {
    Start();
    eng::GameObject* banner = nullptr;
    ButtonWith<BannerAdBtn>(&banner);
    eng::GameObject* native = nullptr;
    ButtonWith<NativeAdBtn>(&native)->nativeType = NativeType::Result;
    Press(banner);
    Press(banner);
    Press(native);
    EXPECT_EQ(sdk->banners, 2);
    EXPECT_EQ(sdk->natives, std::vector<NativeType>{NativeType::Result});

    // Without a button on its object there is nothing to bind, and nothing breaks.
    world().CreateObject("Bare")->AddComponent<BannerAdBtn>();
    Tick();
    EXPECT_EQ(sdk->banners, 2);
}

TEST_F(AdButtonsTest, TheBannerLoopStartsOnceARunWhicheverButtonIsPressedAgain) {
    Start();
    eng::GameObject *first = nullptr, *second = nullptr;
    ButtonWith<LoopBannerBtn>(&first);
    ButtonWith<LoopBannerBtn>(&second);
    Press(first);
    EXPECT_EQ(sdk->banners, 1);
    EXPECT_TRUE(LoopBannerBtn::hasLoop());
    Press(second);
    Press(first);
    EXPECT_EQ(log.Count("已经启动Loop Banner了"), 2);
    TickSeconds(ADMgr::LoopBannerTime() * 2 + 0.5);
    EXPECT_EQ(sdk->banners, 3) << "one loop: now, and every 30 seconds";

    // A new run (a fresh world and manager) starts its own loop.
    ResetWorld();
    Start();
    eng::GameObject* again = nullptr;
    ButtonWith<LoopBannerBtn>(&again);
    Press(again);
    EXPECT_EQ(sdk->banners, 1);
}

TEST_F(AdButtonsTest, OnAHuaweiTestBuildEveryLoopBannerPressShowsOneBanner) {
    Start(Platform::HuaweiRpkTest);
    eng::GameObject* b = nullptr;
    ButtonWith<LoopBannerBtn>(&b);
    Press(b);
    Press(b);
    EXPECT_EQ(sdk->banners, 2);
    EXPECT_FALSE(LoopBannerBtn::hasLoop());
    TickSeconds(ADMgr::LoopBannerTime() + 0.5);
    EXPECT_EQ(sdk->banners, 2);
}

TEST_F(AdButtonsTest, TheNativeToggleAsksEachTimeItIsSwitchedOnAndNeverWhenSwitchedOff) {
    Start();
    eng::GameObject* o = world().CreateObject("Toggle");
    auto* toggle = o->AddComponent<eng::Toggle>();
    o->AddComponent<NativeAdToggle>()->nativeType = NativeType::Pause;
    Tick();
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);  // no change: nothing fires
    toggle->SetIsOn(false);
    EXPECT_EQ(sdk->natives.size(), 1u);
    toggle->SetIsOn(true);
    EXPECT_EQ(sdk->natives, (std::vector<NativeType>{NativeType::Pause, NativeType::Pause}));
}

TEST_F(AdButtonsTest, TheRewardButtonPaysAfterTheVideoWhereTheTreasureIsAllowed) {
    Start();
    eng::GameObject* o = nullptr;
    auto* reward = ButtonWith<RewardAdBtn>(&o);
    int paid = 0;
    reward->rewardEvent.AddListener([&] { ++paid; });
    ASSERT_TRUE(reward->bound());
    Press(o);
    EXPECT_EQ(sdk->videos, 1);
    EXPECT_EQ(paid, 0) << "the video has not finished";
    Tick();
    EXPECT_EQ(paid, 1);
}

TEST_F(AdButtonsTest, TheRewardButtonStaysUnboundWhenTheTreasureIsWithheldAtItsStart) {
    // A working-day morning under the normal limits, with the limit date still ahead.
    Start(Platform::OppoApk, [](AdParamScriptObject& s) {
        s.limitTime = SerializableDateTime(2030, 1, 1);
        s.LimitWorkingTimeOpen = true;
    });
    ASSERT_FALSE(ADMgr::Instance()->CanShowTreasure());
    eng::GameObject* o = nullptr;
    auto* reward = ButtonWith<RewardAdBtn>(&o);
    EXPECT_FALSE(reward->bound());
    Press(o);
    // Evening: the treasure would be allowed now, but the button was wired (or not) at its start.
    clock.Set(Wednesday(21));
    ASSERT_TRUE(ADMgr::Instance()->CanShowTreasure());
    Press(o);
    Tick();
    EXPECT_EQ(sdk->videos, 0);
}

TEST_F(AdButtonsTest, MoreGamesShowsOnlyOnOppoAndSendsItsMessage) {
    struct Case {
        int channel;
        Platform platform;
        bool shown;
    };
    const Case cases[] = {
        {1, Platform::VivoApk, true},    {0, Platform::OppoApk, true},  {2, Platform::VivoApk, false},
        {3, Platform::HuaweiApk, false}, {4, Platform::Android, false}, {5, Platform::XiaomiApk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        ResetWorld();
        auto store = InstallStore(c.channel);
        BuildEntry();
        Settle();
        Start(c.platform);
        eng::GameObject* o = nullptr;
        ButtonWith<MoreBtn>(&o);
        EXPECT_EQ(o->activeSelf(), c.shown);
        if (c.channel != 1) continue;
        Press(o);
        ASSERT_FALSE(store->received().empty());
        EXPECT_EQ(store->received().back().msgId, 112);
    }
}

class TreasureTest : public AdButtonsTest {
  protected:
    // The window with a 100-wide bar; `chest` false builds it without a "Treasure" child.
    TreasureWnd* Build(bool chest = true) {
        eng::BuildScope scope(world());
        root = world().CreateObject("Wnd");
        root->AddComponent<eng::RectTransform>();
        auto* wnd = root->AddComponent<TreasureWnd>();
        if (chest) world().CreateObject("Treasure", root);
        eng::GameObject* bar = world().CreateObject("Slider", root);
        bar->AddComponent<eng::RectTransform>()->SetSizeDelta({100.0f, 20.0f});
        wnd->slider = bar->AddComponent<eng::Image>();
        eng::GameObject* fill = world().CreateObject("Fill", bar);
        auto* rt = fill->AddComponent<eng::RectTransform>();
        rt->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        rt->SetPivot({0.0f, 0.5f});
        rt->SetSizeDelta({35.0f, 20.0f});  // the window empties it when it starts
        wnd->hander = fill->AddComponent<eng::Image>();
        eng::GameObject* open = world().CreateObject("Open", root);
        open->AddComponent<eng::RectTransform>();
        wnd->open = open->AddComponent<eng::Button>();
        return wnd;
    }
    void Tap(TreasureWnd* w) { w->open->onClick.Invoke(); }

    eng::GameObject* root = nullptr;
};

TEST_F(TreasureTest, TapsFillTheBarWhichDrainsEachFrameAndAFullBarPlaysTheVideoAndCloses) {
    Start();
    TreasureWnd* wnd = Build();
    Tick();
    EXPECT_TRUE(log.Contains("宝箱显示成功"));
    EXPECT_TRUE(root->Find("Treasure")->activeSelf());
    EXPECT_FLOAT_EQ(wnd->maxWidth, 70.0f);
    EXPECT_FLOAT_EQ(wnd->fillWidth(), 0.0f);

    // Each tap adds a whole number from 40 to 59, not always the same.
    std::vector<int> adds;
    for (int i = 0; i < 40; ++i) {
        const float before = wnd->fillWidth();
        ASSERT_LT(before, wnd->maxWidth);
        Tap(wnd);
        const float added = wnd->fillWidth() - before;
        EXPECT_FLOAT_EQ(added, std::round(added));
        adds.push_back(static_cast<int>(added));
        wnd->hander->GetComponent<eng::RectTransform>()->SetSizeWithCurrentAnchors(
            eng::RectTransform::Axis::Horizontal, 0.0f);
    }
    EXPECT_GE(*std::min_element(adds.begin(), adds.end()), 40);
    EXPECT_LE(*std::max_element(adds.begin(), adds.end()), 59);
    EXPECT_GT(std::set<int>(adds.begin(), adds.end()).size(), 10u) << "the amount varies";

    // The drain: 0.15 a frame, whatever the frame's length, down to 0 or just below, then it stops.
    Tap(wnd);
    const float full = wnd->fillWidth();
    Tick(0.5f);
    EXPECT_NEAR(wnd->fillWidth(), full - 0.15f, 1e-4);
    TickFrames(10);
    EXPECT_NEAR(wnd->fillWidth(), full - 11 * 0.15f, 1e-3);
    TickFrames(static_cast<int>(full / 0.15f) + 5);
    EXPECT_LE(wnd->fillWidth(), 0.0f);
    EXPECT_GT(wnd->fillWidth(), -0.15f);
    const float rest = wnd->fillWidth();
    TickFrames(10);
    EXPECT_FLOAT_EQ(wnd->fillWidth(), rest);

    // Two taps in a frame pass 70: the next one asks for the video and closes the window.
    Tap(wnd);
    Tap(wnd);
    ASSERT_GE(wnd->fillWidth(), 70.0f);
    EXPECT_EQ(sdk->videos, 0);
    Tap(wnd);
    EXPECT_EQ(sdk->videos, 1);
    EXPECT_TRUE(log.Contains("激励视频"));
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FLOAT_EQ(wnd->fillWidth(), 0.0f);
}

TEST_F(TreasureTest, AWithheldTreasureHidesTheChestAndAWindowWithoutOneDoesNothing) {
    Start(Platform::OppoApk, [](AdParamScriptObject& s) { s.HasTreasure = false; });
    Build();
    Tick();
    EXPECT_TRUE(log.Contains("宝箱显示失败"));
    EXPECT_FALSE(root->Find("Treasure")->activeSelf());

    ResetWorld();
    Start();
    TreasureWnd* bare = Build(false);
    Tick();
    EXPECT_TRUE(log.Contains("没有宝箱"));
    EXPECT_FALSE(bare->active());
    for (int i = 0; i < 5; ++i) Tap(bare);
    TickFrames(3);
    EXPECT_FLOAT_EQ(bare->fillWidth(), 35.0f) << "an inert window neither fills nor drains";
    EXPECT_EQ(sdk->videos, 0);
}

}  // namespace
