// The ad manager: its one instance, the start sequence (configuration, adapter, limit strategy), the
// reward contract, natives with the limits and the eye-rest reminder, banners and their loop, the
// base adapter's id rotation and the treasure query.
#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/core/world.h"
#include "publishing/android_apk_sdk.h"
#include "publishing/nomal_ad_limit.h"
#include "publishing/quick_app_sdks.h"
#include "publishing/remote_ad_limits.h"
#include "tests/publishing/ad_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using namespace adtest;

// Stands in for a store adapter: a video request is answered from another thread, the way the
// Android side answers, and the answer is handled on the main thread in a later frame.
class DeferredVideoSDK : public ADSDK {
  public:
    // The callback has been posted but not run when this returns, because the answering thread is
    // joined here and the handler waits for the main thread. A test therefore needs a single Tick
    // to receive the reward, with no sleeping or polling.
    void Reward(std::function<void()> rewardSuccess) override {
        ++requests;
        slot_ = std::move(rewardSuccess);  // a new request replaces the pending one
        // The handler carries an eng::Ref instead of a bare this. A Ref reads false once its
        // object is destroyed, so an answer that arrives after the adapter is gone does nothing.
        std::thread answer([w = &world(), self = eng::Ref<DeferredVideoSDK>(this)] {
            w->PostToMainThread([self] {
                if (self && self->slot_) self->slot_();
            });
        });
        // Joining makes the post certain to be queued before the caller's next Tick. A std::thread
        // that is still joinable when it goes out of scope would also end the process.
        answer.join();
    }
    // Requests are recorded without writing to the log, so a test sees exactly which ones the
    // manager let through its limits.
    void ShowNativeAd(NativeType kind) override { natives.push_back(kind); }
    void ShowBannerAd() override { ++banners; }

    int requests = 0;
    int banners = 0;
    std::vector<NativeType> natives;

  private:
    std::function<void()> slot_;
};

class ADMgrTest : public AdTest {};

// The manager must outlive the scene it was made in, and a later copy must give way without
// disturbing the shared adapter.
TEST_F(ADMgrTest, InstanceIsFoundOrCreatedAndSurvivesSceneChanges) {
    world().RegisterScene(0, "Start", [](eng::World&) {});
    world().RegisterScene(1, "Game", [](eng::World&) {});
    ASSERT_TRUE(world().LoadScene(0));
    // Nothing in the Start scene holds a manager, so this call has to create one, on an object
    // named ADMgr.
    ADMgr* m = ADMgr::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name, "ADMgr");
    EXPECT_EQ(ADMgr::Instance(), m);
    ASSERT_TRUE(world().LoadScene(1));
    Tick();
    EXPECT_EQ(ADMgr::Instance(), m);
    // Both scene builders are empty, so the single object left in the world is the manager's.
    EXPECT_EQ(world().objectCount(), 1u);

    // A second copy placed in a scene goes at the end of the frame, and leaves the first's state.
    const eng::Ref<ADSDK> sdk = ADMgr::CurSDK();
    ASSERT_TRUE(sdk);
    eng::Ref<eng::GameObject> copy = world().CreateObject("another");
    copy->AddComponent<ADMgr>();
    Tick();
    // The Ref turns false when the object is destroyed, so this checks that the whole copied
    // object went and not just its component.
    EXPECT_FALSE(copy);
    EXPECT_EQ(ADMgr::Instance(), m);
    EXPECT_EQ(ADMgr::CurSDK().get(), sdk.get());
}

// Runs the start sequence once for each platform and rule, then compares the exact classes chosen.
// The adapter depends on the platform and the strategy on the rule, so a platform without an
// adapter still gets its limits.
TEST_F(ADMgrTest, StartChoosesTheAdapterOfThePlatformAndTheStrategyOfTheRule) {
    struct Case {
        Platform platform;
        ADLimitType rule;
        // Held as pointers because std::type_info cannot be copied, which also lets nullptr stand
        // for no adapter.
        const std::type_info* adapter;  // nullptr: none
        const std::type_info* limit;
    };
    // Only the Qiv rule leads to QvADLimit. The Marn rule and the undefined value 7 both end in
    // NomalADLimit, and the undefined platform 9 is treated like one without an adapter.
    const Case cases[] = {
        {Platform::OppoApk, ADLimitType::正常屏蔽, &typeid(AndroidApkSDK), &typeid(NomalADLimit)},
        {Platform::VivoApk, ADLimitType::Qiv开关屏蔽, &typeid(AndroidApkSDK), &typeid(QvADLimit)},
        {Platform::HuaweiApk, ADLimitType::Marn开关屏蔽, &typeid(AndroidApkSDK), &typeid(NomalADLimit)},
        {Platform::XiaomiApk, static_cast<ADLimitType>(7), &typeid(AndroidApkSDK), &typeid(NomalADLimit)},
        {Platform::VivoRpk, ADLimitType::正常屏蔽, &typeid(VivoRpkSDK), &typeid(NomalADLimit)},
        {Platform::OppoRpk, ADLimitType::正常屏蔽, &typeid(OppoRpkSDK), &typeid(NomalADLimit)},
        {Platform::HuaweiRpk, ADLimitType::正常屏蔽, &typeid(HuaweiRpkSDK), &typeid(NomalADLimit)},
        {Platform::HuaweiRpkTest, ADLimitType::正常屏蔽, &typeid(HuaweiRpkSDK), &typeid(NomalADLimit)},
        {Platform::XiaomiRpk, ADLimitType::正常屏蔽, nullptr, &typeid(NomalADLimit)},
        {Platform::Android, ADLimitType::正常屏蔽, nullptr, &typeid(NomalADLimit)},
        {static_cast<Platform>(9), ADLimitType::正常屏蔽, nullptr, &typeid(NomalADLimit)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PlatformName(c.platform) + " rule " + ADLimitTypeName(c.rule));
        // The manager and its statics live as long as the world, so without a fresh one the next
        // case would find the adapter and strategy of the previous case.
        ResetWorld();
        log.Clear();
        auto config = Config(c.platform, c.rule, [](AdParamScriptObject& so) {
            so.adParams[0].BannerIDS = {"b1", "b2"};
            so.adParams[0].appID = "app-7";
        });
        ADMgr* m = StartManager(config);
        EXPECT_EQ(ADMgr::Instance(), m);
        EXPECT_EQ(m->Platform, c.platform);
        EXPECT_EQ(ADMgr::ADLimitType(), c.rule);
        EXPECT_TRUE(
            log.Contains("获取广告参数，当前广告参数为：测试，当前平台为：" + PlatformName(c.platform)));
        if (c.adapter) {
            ASSERT_TRUE(ADMgr::CurSDK());
            // typeid on the dereferenced pointer gives the dynamic type, so a subclass or sibling
            // of the expected adapter would fail here.
            EXPECT_EQ(typeid(*ADMgr::CurSDK().get()), *c.adapter);
            EXPECT_EQ(ADMgr::CurSDK()->gameObject(), m->gameObject());
            EXPECT_EQ(ADMgr::CurSDK()->BannerIDS, (std::vector<std::string>{"b1", "b2"}));
            EXPECT_EQ(ADMgr::CurSDK()->appID, "app-7");
            EXPECT_EQ(ADMgr::CurSDK()->adParamScriptObject, config);
        } else {
            EXPECT_FALSE(ADMgr::CurSDK());
        }
        ASSERT_TRUE(ADMgr::CurLimit());
        EXPECT_EQ(typeid(*ADMgr::CurLimit().get()), *c.limit);
        // The start sequence has already run inside StartManager, yet this line may appear only
        // with the first frame. Checking before and after the Tick pins down that order.
        EXPECT_FALSE(log.Contains("现在是ANDROID"));
        Tick();
        EXPECT_EQ(log.Count("现在是ANDROID"), 1) << "when first active";
    }
}

// Every public request must stay harmless when the configuration cannot be used. The first three
// cases end in the same error as a missing file, while a readable file with an empty list gets its
// own message.
TEST_F(ADMgrTest, AMissingOrUnusableConfigurationLeavesNoAdapterAndNoLimits) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* error;
    };
    const Case cases[] = {
        {"missing", {}, "广告参数SO没找到"},
        {"not JSON", {{"广告参数SO.json", "{\"adParams\": [ oops"}}, "广告参数SO没找到"},
        {"not an object", {{"广告参数SO.json", "[1]"}}, "广告参数SO没找到"},
        {"no entries", {{"广告参数SO.json", R"({"adParams": []})"}}, "adParams 为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        log.Clear();
        UseAssets(c.files);
        // StartManager would hand over a configuration, so the manager is created through
        // Instance() instead and has to look for one in the assets set above.
        ADMgr* m = ADMgr::Instance();
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "广告参数为空，请检查ADSDK"));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.error));
        EXPECT_FALSE(ADMgr::CurSDK());
        EXPECT_FALSE(ADMgr::CurLimit());
        EXPECT_FALSE(m->CanShowTreasure());
        int rewards = 0;
        m->ShowReward([&] { ++rewards; });
        m->ShowBanner();
        m->ShowNative(NativeType::Other);
        m->ShowNative(NativeType::Pause);
        m->LoopBanner();
        // 61 seconds covers two of the 30 second loop periods, so a loop still asking would have
        // had two more chances to leave a request line.
        TickSeconds(61.0);
        EXPECT_EQ(rewards, 0);
        EXPECT_FALSE(log.Contains("请求调用"));
        EXPECT_FALSE(capy::HUDMgr::hudParent()) << "no reminder without limits";
    }
}

TEST_F(ADMgrTest, AnAdapterOrStrategySetBeforeTheStartIsKept) {
    auto* standIn = world().CreateObject("sdk")->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK() = standIn;
    ADMgr* m = StartManager(Config(Platform::HuaweiApk));
    EXPECT_EQ(ADMgr::CurSDK().get(), standIn);
    EXPECT_EQ(m->gameObject()->GetComponent<AndroidApkSDK>(), nullptr);
    // Keeping the adapter does not skip the rest of the start: the strategy is still created.
    ASSERT_TRUE(ADMgr::CurLimit());
    m->ShowNative(NativeType::Other);
    EXPECT_EQ(standIn->natives, std::vector<NativeType>{NativeType::Other});
}

// Callers may rely on the reward arriving on the main thread, inside a frame and after ShowReward
// has returned. Code that runs straight after the request can therefore finish its own state
// changes first.
TEST_F(ADMgrTest, RewardRunsOnceInALaterFrameNeverInsideShowReward) {
    ADMgr* m = StartManager(Config(Platform::Android));
    auto* sdk = m->gameObject()->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK() = sdk;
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
    // Thirty further frames show that the answer is not delivered a second time.
    TickFrames(30);
    EXPECT_EQ(rewards, 1);
}

// The reward callback is dropped when no adapter exists; it is neither run at once nor kept for
// later.
TEST_F(ADMgrTest, WithoutAnAdapterRequestsAreDroppedAndOnlyTheRequestIsLogged) {
    ADMgr* m = StartManager(Config(Platform::Android));
    ASSERT_FALSE(ADMgr::CurSDK());
    int rewards = 0;
    m->ShowReward([&] { ++rewards; });
    TickFrames(120);
    EXPECT_EQ(rewards, 0);

    log.Clear();
    m->ShowNative(NativeType::Pause);
    m->ShowBanner();
    TickFrames(5);
    ASSERT_EQ(log.lines().size(), 1u);
    // The native request is logged before the adapter comes into play, while a banner request
    // leaves no line at the manager, so two requests give one line.
    EXPECT_EQ(log.lines()[0].text, "ORN_AD_Frame Pause Native ");
}

// The counter starts at 0. The first Other native raises it to 1 without a reminder, the second
// finds 1 and opens the window, and the counter then stays at 1.
TEST_F(ADMgrTest, OtherNativesPassTheLimitsAndFromTheSecondOnComeWithTheEyeRestReminder) {
    ADMgr* m = StartManager(Config(Platform::VivoRpk, ADLimitType::正常屏蔽, [](AdParamScriptObject& so) {
        // Two different ids make the rotation visible: the first request must name n0 and the
        // second n1.
        so.adParams[0].NativeIDS = {"n0", "n1"};
    }));
    m->ShowNative(NativeType::Other);
    EXPECT_TRUE(log.Contains("ORN_AD_Frame Other Native "));
    EXPECT_TRUE(log.Contains("请求调用Other原生 - 当前NativeID===n0"));
    EXPECT_FALSE(capy::HUDMgr::PromptWndDict().contains("护眼提示"))
        << "the first comes without the reminder";
    EXPECT_EQ(ADMgr::OtherNativeShowTimer(), 1);

    m->ShowNative(NativeType::Other);
    EXPECT_TRUE(log.Contains("请求调用Other原生 - 当前NativeID===n1"));
    ASSERT_TRUE(capy::HUDMgr::PromptWndDict().contains("护眼提示"));
    capy::HUDWnd* w = capy::HUDMgr::PromptWndDict().at("护眼提示").get();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->gameObject()->activeSelf());
    EXPECT_EQ(w->contentText->text(), "我们已把窗外的世界遗忘得太久了\n看看窗外的绿叶吧");
    EXPECT_EQ(w->confirmText->text(), "我知道了");
    EXPECT_EQ(w->cancelText->text(), "待会就看");
    EXPECT_TRUE(w->confirmBtn->gameObject()->activeSelf());
    EXPECT_EQ(w->scale, capy::Scale::Big);
    // Neither button carries an action, so the texts are the only difference between confirming
    // and cancelling.
    EXPECT_FALSE(w->confirmAction);
    EXPECT_FALSE(w->cancelAction);
    EXPECT_EQ(ADMgr::OtherNativeShowTimer(), 1) << "the counter stops at one";

    // Pause and Result natives never bring the reminder.
    w->gameObject()->SetActive(false);
    m->ShowNative(NativeType::Pause);
    m->ShowNative(NativeType::Result);
    // The window was hidden by hand above, so it would be active again here if either native had
    // opened the reminder.
    EXPECT_FALSE(w->gameObject()->activeSelf());
}

// Banners, Other natives and the treasure go through the strategy. Pause natives, Result natives
// and videos bypass it and must reach the adapter even when all the limits are on.
TEST_F(ADMgrTest, WhileEveryLimitBlocksOnlyPauseAndResultNativesAndVideosGetThrough) {
    // The date limit, working time (a Wednesday at 10:00) and a location lookup that cannot answer.
    ADLimit::locationServer() = "http://127.0.0.1:" + std::to_string(capytest::HttpTestServer::UnusedPort());
    ADMgr* m = StartManager(Config(Platform::Android, ADLimitType::正常屏蔽, [](AdParamScriptObject& so) {
        so.limitTime = SerializableDateTime(2030, 1, 1);
        // The treasure has a date of its own, separate from limitTime, so both are set to keep
        // everything withheld.
        so.limitTime_treasure = SerializableDateTime(2030, 1, 1);
        so.LimitWorkingTimeOpen = true;
        so.LimitLocationOpen = true;
    }));
    auto* sdk = m->gameObject()->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK() = sdk;
    m->ShowBanner();
    m->ShowNative(NativeType::Other);
    m->ShowNative(NativeType::Other);
    EXPECT_FALSE(m->CanShowTreasure());
    EXPECT_EQ(sdk->banners, 0);
    EXPECT_TRUE(sdk->natives.empty());
    // The HUD parent would exist if the reminder had been built, so its absence after two Other
    // natives shows that the limits are checked before the reminder.
    EXPECT_FALSE(capy::HUDMgr::hudParent()) << "a withheld native brings no reminder";

    m->ShowNative(NativeType::Pause);
    m->ShowNative(NativeType::Result);
    int rewards = 0;
    m->ShowReward([&] { ++rewards; });
    Tick();
    EXPECT_EQ(sdk->natives, (std::vector<NativeType>{NativeType::Pause, NativeType::Result}));
    EXPECT_EQ(rewards, 1);
}

// No limit is switched on in this configuration, so the test platform alone is what withholds the
// Other native. Pause still passes, which shows that the adapter itself is working.
TEST_F(ADMgrTest, AQuickAppTestBuildShowsNoOtherNatives) {
    ADMgr* m = StartManager(Config(Platform::HuaweiRpkTest));
    m->ShowNative(NativeType::Other);
    m->ShowNative(NativeType::Pause);
    EXPECT_FALSE(log.Contains("请求调用Other原生"));
    EXPECT_TRUE(log.Contains("请求调用Pause原生"));
}

TEST_F(ADMgrTest, TheBaseAdapterRotatesThroughItsIds) {
    ADMgr* m = StartManager(Config(Platform::OppoRpk, ADLimitType::正常屏蔽, [](AdParamScriptObject& so) {
        so.adParams[0].BannerIDS = {"id0", "id1", "id2"};
        so.adParams[0].NativeIDS = {"only"};
    }));
    // Drops the lines of the start sequence, so the whole log can be compared with the requests
    // made below.
    log.Clear();
    // Five requests over three ids must wrap round: id0, id1, id2, id0, id1.
    for (int i = 0; i < 5; ++i) m->ShowBanner();
    m->ShowNative(NativeType::Result);
    m->ShowNative(NativeType::Result);
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.text);
    // Nine lines are expected: one for each of the five banners, and two for each of the two
    // natives, since the manager logs the request before the adapter names its id. A list with one
    // id repeats it.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "请求调用Banner - 当前BannerID===id0", "请求调用Banner - 当前BannerID===id1",
                         "请求调用Banner - 当前BannerID===id2", "请求调用Banner - 当前BannerID===id0",
                         "请求调用Banner - 当前BannerID===id1", "ORN_AD_Frame Result Native ",
                         "请求调用Result原生 - 当前NativeID===only", "ORN_AD_Frame Result Native ",
                         "请求调用Result原生 - 当前NativeID===only"}));

    // Ids emptied behind the configuration's back still give one to read.
    ADMgr::CurSDK()->BannerIDS.clear();
    // 7 lies outside the emptied list. The adapter must neither index with it nor divide by the
    // size of zero, and goes back to index 0.
    ADMgr::CurSDK()->lastBannerIndex = 7;
    m->ShowBanner();
    EXPECT_TRUE(log.Contains("请求调用Banner - 当前BannerID==="));
    EXPECT_EQ(ADMgr::CurSDK()->lastBannerIndex, 0);
}

// A loop asks at once and then every 30 seconds. Starting it again adds a second, independent loop
// and does not restart the first.
TEST_F(ADMgrTest, TheLoopsAskAgainEveryThirtySecondsAndTwoLoopsInterleave) {
    ADMgr* m = StartManager(Config(Platform::Android));
    auto* sdk = m->gameObject()->AddComponent<DeferredVideoSDK>();
    ADMgr::CurSDK() = sdk;
    m->LoopBanner();
    EXPECT_EQ(sdk->banners, 1);
    TickSeconds(29.9);
    EXPECT_EQ(sdk->banners, 1);
    // The clock now stands at 30.1 seconds, just past the first repeat, after the check at 29.9
    // showed that it does not come early.
    TickSeconds(0.2);
    EXPECT_EQ(sdk->banners, 2);
    TickSeconds(30.0);
    EXPECT_EQ(sdk->banners, 3);

    TickSeconds(10.0);
    m->LoopBanner();  // a second loop, ten seconds out of step
    EXPECT_EQ(sdk->banners, 4);
    // The first loop falls due at about 90 seconds and the second, started at about 70, at about
    // 100. Both fit into these 30 seconds, which takes the count from 4 to 6.
    TickSeconds(30.0);
    EXPECT_EQ(sdk->banners, 6);

    m->LoopNative();
    EXPECT_EQ(sdk->natives.size(), 1u);
    TickSeconds(30.1);
    EXPECT_EQ(sdk->natives, (std::vector<NativeType>{NativeType::Other, NativeType::Other}));
}

// The treasure needs a strategy to exist and also to agree, so both the time before the start and
// a configuration that switches it off must give false.
TEST_F(ADMgrTest, TheTreasureIsOfferedOnlyOnceAStrategyAllowsIt) {
    {
        // The scope holds back the components' start until it closes, which leaves a moment where
        // the manager exists but has no strategy yet.
        eng::BuildScope scope(world());
        ADMgr* notYet = world().CreateObject("ADMgr")->AddComponent<ADMgr>();
        notYet->adParamSO = Config(Platform::Android);
        EXPECT_FALSE(notYet->CanShowTreasure()) << "before the manager has started its limits";
    }
    // Closing the scope let the manager start, so the same question now gets a yes.
    EXPECT_TRUE(ADMgr::Instance()->CanShowTreasure());

    ResetWorld();
    StartManager(Config(Platform::Android, ADLimitType::正常屏蔽,
                        [](AdParamScriptObject& so) { so.HasTreasure = false; }));
    EXPECT_FALSE(ADMgr::Instance()->CanShowTreasure());
}

// Destroying the manager must return the shared state to its defaults, or the next manager would
// inherit an adapter, a rule, a counter and listeners from the old one.
TEST_F(ADMgrTest, TheStaticsGoWithTheManager) {
    ADMgr* m = StartManager(Config(Platform::VivoRpk, ADLimitType::Qiv开关屏蔽));
    m->ShowNative(NativeType::Other);  // QvADLimit starts at level 1: withheld
    // The withheld native did not raise the counter, so it is set by hand to give the reset below
    // something to undo.
    ADMgr::OtherNativeShowTimer() = 1;
    int raised = 0;
    ADMgr::OnBannerShow().AddListener([&] { ++raised; });
    ADMgr::InvokeOnBannerShow();
    // Proves that the listener was really attached, so the empty event after the destruction means
    // it was removed.
    EXPECT_EQ(raised, 1);
    world().DestroyImmediate(m->gameObject());
    EXPECT_FALSE(ADMgr::CurSDK());
    EXPECT_FALSE(ADMgr::CurLimit());
    EXPECT_EQ(ADMgr::ADLimitType(), ADLimitType::正常屏蔽);
    EXPECT_EQ(ADMgr::OtherNativeShowTimer(), 0);
    EXPECT_TRUE(ADMgr::OnBannerShow().empty());
    EXPECT_EQ(QvADLimit::getGGType(), 1);
}

}  // namespace
