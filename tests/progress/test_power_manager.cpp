/*
 * Tests PowerManager, which keeps its power and the date of the last check directly in the
 * key-value store. Its daily check runs when the component starts, so tests prepare the store,
 * then create the manager, and restart the world to run the check again. Spending more than is
 * there leaves the power alone and hands an offer to a replaceable dialog hook, or to the standard
 * dialog without one. Confirming the offer asks the rewarded-video service for a video, and the
 * power arrives when its callback runs.
 */
#include "progress/power_manager.h"
#include "ui/hud_mgr.h"
#include "ui/hud_wnd.h"
#include "ui/rewarded_video.h"
#include "ui/ui_templates.h"

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "tests/progress/progress_fixture.h"

namespace {

using capy::PowerAdOffer;
using capy::PowerManager;

// A store adapter whose video finishes in the next frame (posted to the main thread).
// Pays each rewarded video on the next frame, as a store SDK answers.
class NextFrameVideoSDK : public eng::Component {
  public:
    // Counts at once but only queues the callback, so a test can look at the state between request
    // and reward; the next Tick() runs it.
    void Reward(std::function<void()> rewardSuccess) {
        ++requests;
        world().PostToMainThread(std::move(rewardSuccess));
    }
    int requests = 0;
};

class PowerManagerTest : public capytest::ProgressTest {
  protected:
    // The dialog hook belongs to the world, so each (re)started world gets it with its manager.
    PowerManager* Create(int maxPower = 10) {
        // Catches the offer in place of a window, so that a test can check its texts and call
        // ConfirmAction itself.
        PowerManager::showDialog() = [this](PowerAdOffer o) { offer = std::move(o); };
        // The daily check depends on maxPower, so the start has to wait until the field is set
        // below. Otherwise the case with maxPower 7 would be worked out from another limit.
        eng::BuildScope scope(world());
        auto* pm = world().CreateObject("PowerManager")->AddComponent<PowerManager>();
        pm->maxPower = maxPower;
        return pm;
    }
    // Looked up on each call, because a restart brings a new world with its own store.
    eng::KeyValueStore& store() { return *world().GetSystem<eng::KeyValueStore>(); }

    std::optional<PowerAdOffer> offer;
};

TEST_F(PowerManagerTest, DailyRefillByCalendarDate) {
    struct Case {
        const char* name;
        std::optional<std::string> lastDate;
        std::optional<int> stored;
        int maxPower;
        int expect;
    };
    // A refill sets half of maxPower, rounded down: 10 gives 5 and 7 gives 3. It replaces the old
    // value, so 9 drops to 5. A stored date that differs from today is enough, even a later one.
    const Case cases[] = {
        {"very first start", std::nullopt, std::nullopt, 10, 5},
        {"same day keeps 0", "2024-05-01", 0, 10, 0},
        {"same day keeps 9", "2024-05-01", 9, 10, 9},
        {"later day from 0", "2024-04-30", 0, 10, 5},
        {"later day from 9", "2024-04-30", 9, 10, 5},
        {"clock set back a day", "2024-05-02", 9, 10, 5},
        {"maxPower 7", std::nullopt, std::nullopt, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = Restart();
        s.DeleteAll();
        if (c.lastDate) s.SetString("LastLoginDate", *c.lastDate);
        if (c.stored) s.SetInt("CurrentPower", *c.stored);
        s.Save();
        Create(c.maxPower);

        auto& reopened = Restart();
        // With -1 as the fallback, a stored 0 can be told from a key that was not written.
        EXPECT_EQ(reopened.GetInt("CurrentPower", -1), c.expect);
        EXPECT_EQ(reopened.GetString("LastLoginDate"), "2024-05-01");
    }
}

TEST_F(PowerManagerTest, RefillComesWithTheLocalDateNotTwentyFourHours) {
    clock.Set(*eng::DateTime::FromParts(2024, 5, 1, 23, 59, 0, 0, 480));
    OpenStore();
    Create();
    // Replaces the 5 from the first check, so that a second refill can be seen.
    store().SetInt("CurrentPower", 1);
    store().Save();

    clock.AdvanceSeconds(120);  // 00:01, two minutes later but the next date
    Restart();
    Create();
    EXPECT_EQ(store().GetInt("CurrentPower"), 5);
    EXPECT_EQ(store().GetString("LastLoginDate"), "2024-05-02");
    store().SetInt("CurrentPower", 2);
    store().Save();

    clock.AdvanceHours(23);  // 23:01 of the same date
    Restart();
    Create();
    // 23 hours on, the date is still 2 May, so the spent power is left at 2.
    EXPECT_EQ(store().GetInt("CurrentPower"), 2);
}

TEST_F(PowerManagerTest, UsePowerAndAddPowerReadTheStoreEveryTime) {
    OpenStore();
    PowerManager* pm = Create();
    // Written past the manager: it must not work from a value remembered at its start.
    store().SetInt("CurrentPower", 1);
    EXPECT_EQ(pm->GetCurrentPower(), 1);
    EXPECT_TRUE(pm->UsePower(1));
    EXPECT_EQ(Restart().GetInt("CurrentPower", -1), 0) << "spent power is on disk";
    pm = Create();

    EXPECT_FALSE(pm->UsePower(1));
    EXPECT_EQ(store().GetInt("CurrentPower", -1), 0);
    ASSERT_TRUE(offer.has_value()) << "shortage offers the video";
    EXPECT_EQ(offer->Title, "体力提示");
    EXPECT_EQ(offer->Content, "是否观看广告获取体力？");
    EXPECT_EQ(offer->ConfirmText, "观看");
    EXPECT_EQ(offer->CancelText, "取消");
    EXPECT_TRUE(offer->BtnShow);
    EXPECT_FALSE(offer->CloseBtnEnable);
    EXPECT_TRUE(offer->CloseEnable);
    EXPECT_EQ(offer->Scale, 2);

    store().SetInt("CurrentPower", 8);
    // 8 + 5 would be 13 and is cut to 10.
    pm->AddPower(5);
    EXPECT_EQ(pm->GetCurrentPower(), 10) << "capped at maxPower";
    // The largest int on top of 10 would overflow a plain int sum; the result must still be the
    // cap.
    pm->AddPower(2'147'483'647);
    EXPECT_EQ(pm->GetCurrentPower(), 10);
    store().DeleteKey("CurrentPower");
    EXPECT_EQ(pm->GetCurrentPower(), 10) << "nothing stored reads maxPower";
    // A negative cost is refused, as it would otherwise add power.
    EXPECT_FALSE(pm->UsePower(-3));
    EXPECT_EQ(pm->GetCurrentPower(), 10);
}

TEST_F(PowerManagerTest, AFinishedVideoGrantsAdRewardPowerLater) {
    struct Case {
        int before, reward, after;
    };
    for (const Case& c : {Case{4, 1, 5}, Case{10, 1, 10}, Case{3, 4, 7}}) {
        SCOPED_TRACE(c.before);
        Restart();
        // Drops the offer of the previous case, which would otherwise satisfy the check below.
        offer.reset();
        PowerManager* pm = Create();
        pm->adRewardPower = c.reward;
        auto* sdk = world().CreateObject("VideoSDK")->AddComponent<NextFrameVideoSDK>();
        // The service may be called after its component has gone; the Ref is then empty and the
        // request is ignored.
        eng::Ref<NextFrameVideoSDK> held(sdk);
        capy::SetRewardedVideoService([held](std::function<void()> rewardSuccess) {
            if (NextFrameVideoSDK* s = held.get()) s->Reward(std::move(rewardSuccess));
        });
        // Set after Create(), since the start-up check on an earlier date would overwrite it.
        store().SetInt("CurrentPower", c.before);
        // Asking for one more than is there forces the offer. The reward is then added under the
        // cap: 4 + 1 is 5, 10 + 1 stays 10, 3 + 4 is 7.
        EXPECT_FALSE(pm->UsePower(c.before + 1));
        ASSERT_TRUE(offer && offer->ConfirmAction);
        EXPECT_EQ(sdk->requests, 0) << "no video before the player confirms";
        offer->ConfirmAction();
        EXPECT_EQ(sdk->requests, 1);
        EXPECT_EQ(pm->GetCurrentPower(), c.before);
        Tick();
        EXPECT_EQ(pm->GetCurrentPower(), c.after);
    }
}

TEST_F(PowerManagerTest, WithoutAHookTheOfferOpensTheConfirmationDialog) {
    capy::RegisterUiTemplates();
    OpenStore();
    PowerManager* pm = Create();
    // Cleared after Create(), which installs the test's own hook.
    PowerManager::showDialog() = nullptr;
    store().SetInt("CurrentPower", 0);
    EXPECT_FALSE(pm->UsePower(1));
    // The dialog is filed under its title, which is how the test finds it.
    ASSERT_EQ(capy::HUDMgr::PromptWndDict().count("体力提示"), 1u);
    capy::HUDWnd* wnd = capy::HUDMgr::PromptWndDict()["体力提示"].get();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->contentText->text(), "是否观看广告获取体力？");
    EXPECT_EQ(pm->GetCurrentPower(), 0);
}

TEST_F(PowerManagerTest, ASecondCopyChecksOnceMoreThenGoes) {
    OpenStore();
    PowerManager* first = Create();
    // An old date and a power of 9 make a second check visible, as it would turn the 9 into 5.
    store().SetString("LastLoginDate", "2024-04-01");
    store().SetInt("CurrentPower", 9);
    eng::Ref<eng::GameObject> copy = world().CreateObject("copy");
    copy->AddComponent<PowerManager>();
    EXPECT_EQ(store().GetInt("CurrentPower"), 5) << "the copy ran the daily check";
    Tick();
    EXPECT_FALSE(copy);
    EXPECT_EQ(PowerManager::Instance(), first);
    world().DestroyImmediate(first->gameObject());
    EXPECT_EQ(PowerManager::Instance(), nullptr);
}

}  // namespace
