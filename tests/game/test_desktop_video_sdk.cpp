// The desktop rewarded-video adapter: the reward runs once, later, on the frame the video ends.
#include <gtest/gtest.h>

#include "game/desktop_video_sdk.h"
#include "publishing/ad_mgr.h"
#include "tests/support/test_world.h"
#include "ui/toast.h"
#include "ui/ui_templates.h"

namespace {

class DesktopVideo : public capytest::TestWorld {
  protected:
    DesktopVideo() {
        capy::RegisterUiTemplates();
        mgr = ORN::ADFrame::ADMgr::Instance();
        sdk = static_cast<capy::DesktopVideoSDK*>(capy::DesktopVideoSDK::InstallIfNoneSet());
    }
    ORN::ADFrame::ADMgr* mgr = nullptr;
    capy::DesktopVideoSDK* sdk = nullptr;
};

TEST_F(DesktopVideo, TheRewardRunsOnceWhenTheVideoEndsNeverInsideTheRequest) {
    ASSERT_EQ(ORN::ADFrame::ADMgr::CurSDK.get(), sdk);
    int paid = 0;
    mgr->ShowReward([&] { ++paid; });
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(sdk->playing());
    EXPECT_NE(world().FindObjectOfType<capy::Toast>(), nullptr);  // "视频播放中…"
    TickSeconds(1.4);
    EXPECT_EQ(paid, 0);
    TickSeconds(0.2);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(sdk->playing());
    TickSeconds(5.0);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(sdk->videosWatched(), 1);
}

TEST_F(DesktopVideo, ARequestWhileOnePlaysReplacesItsReward) {
    int first = 0, second = 0;
    mgr->ShowReward([&] { ++first; });
    TickSeconds(1.0);
    mgr->ShowReward([&] { ++second; });
    TickSeconds(1.0);  // the first video would have ended here
    EXPECT_EQ(first + second, 0);
    TickSeconds(0.6);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(DesktopVideo, ARewardCanAskForTheNextVideo) {
    int paid = 0;
    std::function<void()> again = [&] {
        if (++paid < 2) mgr->ShowReward(again);
    };
    mgr->ShowReward(again);
    TickSeconds(1.6);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(sdk->playing());
    TickSeconds(1.6);
    EXPECT_EQ(paid, 2);
}

TEST_F(DesktopVideo, AnAdapterAlreadySetIsKept) {
    EXPECT_EQ(capy::DesktopVideoSDK::InstallIfNoneSet(), sdk);
    EXPECT_EQ(world().FindObjectsOfType<capy::DesktopVideoSDK>().size(), 1u);
}

}  // namespace
