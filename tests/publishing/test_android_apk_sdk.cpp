// The Android adapter and its Admanager: which message each request sends on each channel, the OPPO
// `top` rule, and a rewarded video on the whole way through the store simulator and back.
#include <gtest/gtest.h>

#include <vector>

#include "publishing/admanager.h"
#include "publishing/android_apk_sdk.h"
#include "tests/publishing/ad_fixture.h"

namespace {

using namespace adtest;

class AndroidApkSDKTest : public AdTest {
  protected:
    // The store of `channel` as the Android side, the publishing root, and a manager configured for
    // an Android build.
    void Open(int channel, eng::StoreScript script = {}) {
        store = InstallStore(channel, std::move(script));
        BuildEntry();
        Settle();
        ASSERT_EQ(ORN::PlatformMessage::mChannel(), channel);
        mgr = StartManager(Config(Platform::HuaweiApk));
        sdk = dynamic_cast<AndroidApkSDK*>(ADMgr::CurSDK().get());
        ASSERT_NE(sdk, nullptr);
    }
    std::vector<int> Sent() const {
        std::vector<int> ids;
        for (const auto& r : store->received()) ids.push_back(r.msgId);
        return ids;
    }

    std::shared_ptr<eng::StoreSimulator> store;
    ADMgr* mgr = nullptr;
    AndroidApkSDK* sdk = nullptr;
};

TEST_F(AndroidApkSDKTest, EachRequestGoesToTheStoreOfTheChannel) {
    struct Case {
        int channel;
        std::vector<int> sent;  // video, banner, native of every kind
    };
    const Case cases[] = {
        {1, {105, 103, 104, 104}}, {2, {205, 203, 210, 210}},
        {3, {305, 303, 304, 304}}, {4, {}},
        {5, {505, 503, 504, 504}}, {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        ResetWorld();
        Open(c.channel);
        mgr->ShowReward([] {});
        mgr->ShowBanner();
        mgr->ShowNative(NativeType::Pause);
        mgr->ShowNative(NativeType::Other);
        EXPECT_EQ(Sent(), c.sent);
        for (const auto& r : store->received()) EXPECT_EQ(r.param, std::nullopt);
        EXPECT_TRUE(log.Contains("观看视频"));
    }
}

TEST_F(AndroidApkSDKTest, TheAdmanagerLivesOnItsOwnSurvivingObjectMadeOnFirstUse) {
    Open(3);
    EXPECT_FALSE(sdk->androidApkMono);
    EXPECT_EQ(world().FindObject(AndroidApkSDK::kMonoName), nullptr);
    mgr->ShowBanner();
    Admanager* mono = sdk->androidApkMono.get();
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->gameObject()->name, "AndroidApkSDKMono");
    EXPECT_EQ(mono->gameObject()->sceneHandle(), -1) << "kept across scene changes";
    EXPECT_EQ(sdk->AndroidApkMono(), mono);
    EXPECT_FALSE(mono->top);
}

TEST_F(AndroidApkSDKTest, WhileTopIsSetOppoBannersAndNativesAreIgnored) {
    Open(1);
    Admanager* mono = sdk->AndroidApkMono();
    eng::Ref<eng::GameObject> top = world().CreateObject("top");
    mono->top = top;
    mgr->ShowBanner();
    mgr->ShowNative(NativeType::Result);
    mgr->ShowReward([] {});
    EXPECT_EQ(Sent(), std::vector<int>{105}) << "videos are not held back";
    world().DestroyImmediate(top.get());
    mgr->ShowBanner();
    mgr->ShowNative(NativeType::Result);
    EXPECT_EQ(Sent(), (std::vector<int>{105, 103, 104})) << "a destroyed top counts as unset";
}

TEST_F(AndroidApkSDKTest, AVideoOnHuaweiPaysOnceInsideAFrameWhenTheScriptedAnswerArrives) {
    eng::StoreScript script;
    script.answers[305] = {eng::StoreOutcome::Code(1), eng::StoreOutcome::Code(0)};
    script.videoDelayFrames = 10;
    Open(3, script);
    int rewards = 0;
    bool insideFrame = false;
    mgr->ShowReward([&] {
        ++rewards;
        insideFrame = world().inFrame();
    });
    ASSERT_EQ(Sent(), std::vector<int>{305});
    EXPECT_TRUE(log.Contains("HUAWEI video play  =>"));
    TickFrames(9);
    EXPECT_EQ(rewards, 0);
    // Frame 10 ends with the answer in the inbox; the next frame queues it and the one after pumps it.
    TickFrames(3);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(insideFrame);
    EXPECT_TRUE(log.Contains("激励视频"));
    TickFrames(60);
    EXPECT_EQ(rewards, 1);

    // The script answers 0 the second time: nothing is paid.
    mgr->ShowReward([&] { ++rewards; });
    TickFrames(30);
    EXPECT_EQ(Sent(), (std::vector<int>{305, 305}));
    EXPECT_EQ(rewards, 1);
}

TEST_F(AndroidApkSDKTest, WithoutTheStoreComponentTheRequestIsDroppedWithALine) {
    store = InstallStore(5);
    BuildEntry({"XiaoMiSDK"});
    Settle();
    StartManager(Config(Platform::XiaomiApk));
    ADMgr::Instance()->ShowReward([] {});
    ADMgr::Instance()->ShowBanner();
    EXPECT_TRUE(store->received().empty());
    EXPECT_EQ(log.Count("没有 XiaoMiSDK"), 2);
}

}  // namespace
