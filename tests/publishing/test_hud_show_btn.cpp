/*
 * Follows the unlock button from the press, through the confirmation window, to the reward. An ad
 * adapter that holds the reward callback lets each test decide when the video counts as watched.
 * The fixture makes it the ad manager's current SDK, builds the button and runs one frame, because
 * a press does nothing useful until that frame has wired the button. The current SDK, the HUD
 * manager and the rewarded video service are reached through static access, so the destructor puts
 * them back before the next test.
 */
#include "publishing/hud_show_btn.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "publishing/ad_mgr.h"
#include "publishing/ad_sdk.h"
#include "tests/support/test_world.h"
#include "ui/hud_mgr.h"
#include "ui/hud_wnd.h"
#include "ui/rewarded_video.h"
#include "ui/ui_templates.h"

namespace capytest {
namespace {

// An adapter that keeps the reward callback until the test reports a finished video.
class HeldVideoSDK : public ORN::ADFrame::ADSDK {
  public:
    void Reward(std::function<void()> rewardSuccess) override {
        ++requests;
        // One slot only: a second request replaces the first, so a test can finish just the latest
        // video.
        pending = std::move(rewardSuccess);
    }
    int requests = 0;
    std::function<void()> pending;
};

class HudShowBtnTest : public TestWorld {
  protected:
    HudShowBtnTest() {
        capy::RegisterUiTemplates();
        capy::HUDMgr::Reset();
        sdk = world().CreateObject("SDK")->AddComponent<HeldVideoSDK>();
        ORN::ADFrame::ADMgr::CurSDK() = sdk;
        eng::GameObject* o = world().CreateObject("UnlockBtn");
        o->AddComponent<eng::Image>();
        button = o->AddComponent<eng::Button>();
        showBtn = o->AddComponent<capy::HUDShowBtn>();
        showBtn->rewardEvent.AddListener([this] { ++rewards; });
        Tick();  // first active: the button is wired
    }
    ~HudShowBtnTest() override {
        ORN::ADFrame::ADMgr::CurSDK().reset();
        capy::HUDMgr::Reset();
        capy::SetRewardedVideoService({});
    }
    static bool Visible(capy::HUDWnd* w) { return w->gameObject()->activeSelf(); }
    // Frames until the window is hidden (at most `limit`).
    int FramesUntilHidden(capy::HUDWnd* w, int limit = 200) {
        int n = 0;
        // Reaching the limit ends the loop without a failure of its own; a window that stays open
        // returns 200, which the caller's comparison then catches.
        while (Visible(w) && n < limit) {
            Tick();
            ++n;
        }
        return n;
    }

    HeldVideoSDK* sdk = nullptr;
    eng::Button* button = nullptr;
    capy::HUDShowBtn* showBtn = nullptr;
    int rewards = 0;
};

TEST_F(HudShowBtnTest, PressAsksAndConfirmRequestsAVideoThatFiresTheRewardWhenWatched) {
    button->onClick.Invoke();
    capy::HUDWnd* w = showBtn->hudwnd.get();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->contentText->text(), "要观看视频解锁角色吗");
    EXPECT_EQ(w->confirmText->text(), "观看");
    EXPECT_EQ(w->cancelText->text(), "取消");

    w->confirmBtn->onClick.Invoke();
    EXPECT_EQ(sdk->requests, 1);
    EXPECT_EQ(rewards, 0) << "nothing before the video is watched";
    ASSERT_TRUE(sdk->pending);
    sdk->pending();
    EXPECT_EQ(rewards, 1);
}

TEST_F(HudShowBtnTest, CancelClosesTheWindowAndLogs) {
    button->onClick.Invoke();
    capy::HUDWnd* w = showBtn->hudwnd.get();
    w->cancleBtn->onClick.Invoke();
    EXPECT_TRUE(log.Contains("取消观看视频"));
    EXPECT_EQ(FramesUntilHidden(w), 19);
    EXPECT_EQ(sdk->requests, 0);
}

TEST_F(HudShowBtnTest, ARewardArrivingAfterTheButtonIsGoneIsDropped) {
    button->onClick.Invoke();
    showBtn->hudwnd->confirmBtn->onClick.Invoke();
    // The adapter still holds the callback when its button goes, so the callback has to notice
    // that by itself. From here on showBtn must not be used; the counter belongs to the fixture
    // and stays valid.
    world().DestroyImmediate(showBtn->gameObject());
    ASSERT_TRUE(sdk->pending);
    sdk->pending();
    EXPECT_EQ(rewards, 0);
}

// The kit's screens below the publishing layer (the lobby's power and ticket offers) ask for videos
// through the kit's service; the ad manager serves it once it exists.
TEST_F(HudShowBtnTest, TheKitsRewardedVideosGoThroughTheAdManager) {
    // With the service emptied first, the request below can reach the adapter only if creating the
    // manager installs it.
    capy::SetRewardedVideoService({});
    ORN::ADFrame::ADMgr::Instance();
    int paid = 0;
    capy::ShowRewardedVideo([&] { ++paid; });
    EXPECT_EQ(sdk->requests, 1);
    ASSERT_TRUE(sdk->pending);
    EXPECT_EQ(paid, 0);
    sdk->pending();
    EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace capytest
