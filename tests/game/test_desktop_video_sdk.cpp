// The desktop rewarded-video adapter: the reward runs once, later, on the frame the video ends (or
// the store answers success).
#include <gtest/gtest.h>

#include "engine/platform/platform_bridge.h"
#include "engine/platform/store_simulator.h"
#include "game/desktop_video_sdk.h"
#include "game/platform_setup.h"
#include "publishing/ad_mgr.h"
#include "publishing/platform_message.h"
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

// On a store channel the video goes through the store's message to the desktop store simulator.
namespace {

class DesktopVideoOnAStore : public capytest::TestWorld {
  protected:
    void Open(eng::StoreScript script) {
        ORN::PlatformMessage::Reset();
        capy::RegisterUiTemplates();
        auto& bridge = eng::PlatformBridge::Of(world());
        store = std::make_shared<eng::StoreSimulator>(ORN::PlatformMessage::PLATFORM_HUAWEI,
                                                      std::move(script), bridge.inbox());
        bridge.SetActivity(store);
        capy::BuildGameEntry(world());
        Tick();  // the entry reads the channel from the simulator
        mgr = ORN::ADFrame::ADMgr::Instance();
        sdk = static_cast<capy::DesktopVideoSDK*>(capy::DesktopVideoSDK::InstallIfNoneSet());
    }
    std::shared_ptr<eng::StoreSimulator> store;
    ORN::ADFrame::ADMgr* mgr = nullptr;
    capy::DesktopVideoSDK* sdk = nullptr;
};

TEST_F(DesktopVideoOnAStore, TheStoresAnswerDecidesTheReward) {
    struct Case {
        eng::StoreOutcome answer;
        int paid;
        bool playingAfter;
    };
    for (const Case c :
         {Case{eng::StoreOutcome::Code(1), 1, false}, Case{eng::StoreOutcome::Code(0), 0, false},
          Case{eng::StoreOutcome::Never(), 0, true}}) {
        SCOPED_TRACE(c.answer.answers ? std::to_string(c.answer.code) : "never");
        ResetWorld();
        eng::StoreScript script;
        script.answers[305] = {c.answer};
        Open(script);
        ASSERT_EQ(ORN::PlatformMessage::mChannel, 3);
        int paid = 0;
        mgr->ShowReward([&] { ++paid; });
        ASSERT_EQ(store->received().size(), 1u);
        EXPECT_EQ(store->received()[0], (eng::StoreSimulator::Received{305, std::nullopt}));
        EXPECT_TRUE(sdk->playing());
        TickFrames(eng::StoreScript{}.videoDelayFrames - 1);
        EXPECT_EQ(paid, 0) << "not before the store answers";
        TickFrames(3);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(sdk->playing(), c.playingAfter);
        TickFrames(300);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(sdk->videosWatched(), c.paid);
    }
    ORN::PlatformMessage::Reset();
}

}  // namespace
