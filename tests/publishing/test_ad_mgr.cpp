#include "publishing/ad_mgr.h"

#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "tests/support/test_world.h"

namespace {

using ORN::ADFrame::ADMgr;
using ORN::ADFrame::ADSDK;
using ORN::ADFrame::NativeType;

// Stands in for a store adapter: a video request is answered from another thread, the way the
// Android side answers, and the answer is handled on the main thread in a later frame.
class DeferredVideoSDK : public ADSDK {
  public:
    void Reward(std::function<void()> rewardSuccess) override {
        ++requests;
        slot_ = std::move(rewardSuccess);  // a new request replaces the pending one
        std::thread answer([w = &world(), self = eng::Ref<DeferredVideoSDK>(this)] {
            w->PostToMainThread([self] {
                if (self && self->slot_) self->slot_();
            });
        });
        answer.join();
    }
    void ShowNativeAd(NativeType kind) override { natives.push_back(kind); }

    int requests = 0;
    std::vector<NativeType> natives;

  private:
    std::function<void()> slot_;
};

class ADMgrTest : public capytest::TestWorld {};

TEST_F(ADMgrTest, InstanceIsFoundOrCreatedAndSurvivesSceneChanges) {
    world().RegisterScene(0, "Start", [](eng::World&) {});
    world().RegisterScene(1, "Game", [](eng::World&) {});
    ASSERT_TRUE(world().LoadScene(0));
    ADMgr* m = ADMgr::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name, "ADMgr");
    EXPECT_EQ(ADMgr::Instance(), m);
    ASSERT_TRUE(world().LoadScene(1));
    Tick();
    EXPECT_EQ(ADMgr::Instance(), m);
    EXPECT_EQ(world().objectCount(), 1u);

    // A second copy placed in a scene goes at the end of the frame.
    eng::Ref<eng::GameObject> copy = world().CreateObject("another");
    copy->AddComponent<ADMgr>();
    Tick();
    EXPECT_FALSE(copy);
    EXPECT_EQ(ADMgr::Instance(), m);
}

TEST_F(ADMgrTest, InstanceTakesAManagerAlreadyInTheScene) {
    ADMgr* placed = world().CreateObject("Ads")->AddComponent<ADMgr>();
    EXPECT_EQ(ADMgr::Instance(), placed);
    EXPECT_EQ(world().objectCount(), 1u);
}

TEST_F(ADMgrTest, WithoutAnAdapterRequestsAreDropped) {
    ADMgr* m = ADMgr::Instance();
    ASSERT_FALSE(ADMgr::CurSDK);
    int rewards = 0;
    m->ShowReward([&] { ++rewards; });
    TickFrames(120);
    EXPECT_EQ(rewards, 0);

    log.Clear();
    m->ShowNative(NativeType::Pause);
    TickFrames(5);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "ORN_AD_Frame Pause Native ");
}

TEST_F(ADMgrTest, RewardRunsOnceInALaterFrameNeverInsideShowReward) {
    ADMgr* m = ADMgr::Instance();
    auto* sdk = m->gameObject()->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK = sdk;
    const auto mainThread = std::this_thread::get_id();
    int rewards = 0;
    bool onMainThread = false;
    bool insideFrame = false;
    m->ShowReward([&] {
        ++rewards;
        onMainThread = std::this_thread::get_id() == mainThread;
        insideFrame = world().inFrame();
    });
    EXPECT_EQ(sdk->requests, 1);
    EXPECT_EQ(rewards, 0) << "the reward must not run inside ShowReward";
    Tick();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(insideFrame);
    TickFrames(30);
    EXPECT_EQ(rewards, 1);
}

TEST_F(ADMgrTest, NativesOfEveryKindReachTheAdapterAndAreLogged) {
    ADMgr* m = ADMgr::Instance();
    auto* sdk = m->gameObject()->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK = sdk;
    const std::pair<NativeType, const char*> kinds[] = {
        {NativeType::Pause, "ORN_AD_Frame Pause Native "},
        {NativeType::Result, "ORN_AD_Frame Result Native "},
        {NativeType::Other, "ORN_AD_Frame Other Native "},
    };
    for (auto [kind, line] : kinds) m->ShowNative(kind);
    EXPECT_EQ(sdk->natives,
              (std::vector<NativeType>{NativeType::Pause, NativeType::Result, NativeType::Other}));
    for (auto [kind, line] : kinds) EXPECT_EQ(log.Count(line), 1) << line;
}

TEST_F(ADMgrTest, ADestroyedAdapterOrManagerDropsRequests) {
    ADMgr* m = ADMgr::Instance();
    auto* sdk = world().CreateObject("sdk")->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK = sdk;
    world().DestroyImmediate(sdk->gameObject());
    int rewards = 0;
    m->ShowReward([&] { ++rewards; });
    TickFrames(3);
    EXPECT_EQ(rewards, 0);

    auto* sdk2 = world().CreateObject("sdk2")->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK = sdk2;
    world().DestroyImmediate(m->gameObject());
    EXPECT_FALSE(ADMgr::CurSDK) << "the adapter slot goes with its manager";
    ADMgr::Instance()->ShowReward([&] { ++rewards; });
    TickFrames(3);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(sdk2->requests, 0);
}

}  // namespace
