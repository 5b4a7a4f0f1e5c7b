// The desktop ad chain as the game sets it up: the ad manager's Android adapter is the desktop one,
// whose rewarded video pays once, later, when the local video ends (no store) or when the simulated
// store answers success; banners and natives reach the simulator and show on its view.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/platform_bridge.h"
#include "engine/ui/text.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/platform_setup.h"
#include "publishing/ad_mgr.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/desktop/store_simulator_view.h"
#include "publishing/platform_message.h"
#include "tests/support/test_world.h"
#include "ui/toast.h"
#include "ui/ui_templates.h"

namespace {

// The constructor opens channel 0, which has no store. A test that needs a store calls ResetWorld
// and then Open again, which looks up all three pointers anew; values kept from before belong to
// the earlier world.
class DesktopVideo : public capytest::TestWorld {
  protected:
    DesktopVideo() { Open(0); }
    ~DesktopVideo() override { ORN::PlatformMessage::Reset(); }

    // The platform of the store `channel` (answering as `script` says, when given) and the manager, as
    // the game sets them up.
    void Open(int channel, const std::string& script = "") {
        // The channel is static state outside the world, so it is cleared here and in the
        // destructor; otherwise one test's channel could reach the next.
        ORN::PlatformMessage::Reset();
        capy::RegisterUiTemplates();
        capy::AppOptions options;
        options.channel = channel;
        if (!script.empty()) {
            options.storeScript = (tempDir() / "store.json").string();
            // The unnamed stream closes at the end of this statement, so the script is complete on
            // disk before SetUpPlatform is given its path.
            std::ofstream(options.storeScript) << script;
        }
        capy::SetUpPlatform(world(), options);
        Tick();  // the entry reads the channel from the simulator
        mgr = ORN::ADFrame::ADMgr::Instance();
        // The cast gives null for an adapter of another type, which the tests catch with ASSERT_NE
        // before they use it.
        sdk = dynamic_cast<capy::DesktopVideoSDK*>(ORN::ADFrame::ADMgr::CurSDK.get());
        store = std::dynamic_pointer_cast<eng::StoreSimulator>(eng::PlatformBridge::Of(world()).activity());
    }
    ORN::ADFrame::ADMgr* mgr = nullptr;
    capy::DesktopVideoSDK* sdk = nullptr;
    std::shared_ptr<eng::StoreSimulator> store;
};

TEST_F(DesktopVideo, TheManagersAdapterIsTheDesktopOneAndPaysWhenTheLocalVideoEnds) {
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->gameObject(), mgr->gameObject()) << "made by the manager from the shipped configuration";
    ASSERT_NE(store, nullptr);
    int paid = 0;
    mgr->ShowReward([&] { ++paid; });
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(sdk->playing());
    EXPECT_NE(world().FindObjectOfType<capy::Toast>(), nullptr);  // "视频播放中…"
    // The end is bracketed: nothing is paid at 1.4 s, one reward is paid by 1.6 s, and five more
    // seconds show that it is not paid again.
    TickSeconds(1.4);
    EXPECT_EQ(paid, 0);
    TickSeconds(0.2);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(sdk->playing());
    TickSeconds(5.0);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(sdk->videosWatched(), 1);
    EXPECT_TRUE(store->received().empty()) << "no store on channel 0";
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
    // The lambda calls itself through the std::function that holds it, captured by reference, so
    // `again` must outlive the last payment. The first payment makes `paid` 1 and asks for another
    // video; the second makes it 2 and stops.
    std::function<void()> again = [&] {
        if (++paid < 2) mgr->ShowReward(again);
    };
    mgr->ShowReward(again);
    TickSeconds(1.6);
    EXPECT_EQ(paid, 1);
    // The next video was started inside the reward callback, so ending the first one must not
    // clear the state of the second.
    EXPECT_TRUE(sdk->playing());
    TickSeconds(1.6);
    EXPECT_EQ(paid, 2);
}

TEST_F(DesktopVideo, AnAdapterAlreadySetIsKept) {
    EXPECT_EQ(capy::DesktopVideoSDK::InstallIfNoneSet(), sdk);
    EXPECT_EQ(world().FindObjectsOfType<capy::DesktopVideoSDK>().size(), 1u);
}

TEST_F(DesktopVideo, OnAStoreTheStoresAnswerDecidesTheReward) {
    struct Case {
        const char* answer;
        int paid;
        bool playingAfter;
    };
    for (const Case c : {Case{"1", 1, false}, Case{"0", 0, false}, Case{"\"never\"", 0, true}}) {
        SCOPED_TRACE(c.answer);
        ResetWorld();
        // The answer is spliced in as raw JSON, giving {"answers": {"305": 1}} for the first case;
        // that is why "never" carries its own quotes.
        Open(ORN::PlatformMessage::PLATFORM_HUAWEI, std::string(R"({"answers": {"305": )") + c.answer + "}}");
        ASSERT_EQ(ORN::PlatformMessage::mChannel, 3);
        ASSERT_NE(sdk, nullptr);
        int paid = 0;
        mgr->ShowReward([&] { ++paid; });
        ASSERT_EQ(store->received().size(), 1u);
        EXPECT_EQ(store->received()[0], (eng::StoreSimulator::Received{305, std::nullopt}));
        EXPECT_TRUE(sdk->playing());
        // The script sets only the answers, so the default delay applies. This stops one frame
        // short of it, and the three frames below carry the test past the answer.
        TickFrames(eng::StoreScript{}.videoDelayFrames - 1);
        EXPECT_EQ(paid, 0) << "not before the store answers";
        TickFrames(3);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(sdk->playing(), c.playingAfter);
        TickFrames(300);
        EXPECT_EQ(paid, c.paid);
        // Only paid videos count as watched: a refusal ends the video with a count of 0, and
        // without an answer it stays playing at 0.
        EXPECT_EQ(sdk->videosWatched(), c.paid);
    }
}

TEST_F(DesktopVideo, BannersAndNativesReachTheSimulatedStoreAndShowOnItsView) {
    ResetWorld();
    // Only the banner's unit id is overridden, so the native below still shows the default one.
    Open(ORN::PlatformMessage::PLATFORM_HUAWEI, R"({"units": {"303": "hw-banner-7"}})");
    auto* view = world().FindObjectOfType<eng::StoreSimulatorView>(true);
    ASSERT_NE(view, nullptr);
    Tick();
    EXPECT_FALSE(view->bannerStrip->activeSelf());
    EXPECT_FALSE(view->card->activeSelf());

    mgr->ShowBanner();
    mgr->ShowNative(ORN::ADFrame::NativeType::Pause);
    Tick();
    ASSERT_EQ(store->received().size(), 2u);
    EXPECT_EQ(store->received()[0].msgId, 303);
    EXPECT_EQ(store->received()[1].msgId, 304);
    EXPECT_TRUE(view->bannerStrip->activeSelf());
    EXPECT_NE(view->bannerText->text().find("hw-banner-7"), std::string::npos) << view->bannerText->text();
    EXPECT_TRUE(view->card->activeSelf());
    EXPECT_NE(view->cardText->text().find("huawei-interstitial-304"), std::string::npos);

    // Closing the card must leave the banner alone, as the two are shown independently.
    store->CloseCard();
    Tick();
    EXPECT_FALSE(view->card->activeSelf());
    EXPECT_TRUE(view->bannerStrip->activeSelf());
}

}  // namespace
