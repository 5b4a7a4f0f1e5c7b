// Slots: reading the anchors at start-up, locking one slot everywhere, and unlocking through a
// rewarded video in the fixed order 6, then 7.
#include <functional>
#include <vector>

#include "publishing/ad_mgr.h"
#include "tests/puzzle/board_fixture.h"

namespace {

// An SDK adapter whose videos finish (or fail) when the test says so.
class FakeRewardSdk : public ORN::ADFrame::ADSDK {
  public:
    std::vector<std::function<void()>> pending;
    void Reward(std::function<void()> rewardSuccess) override { pending.push_back(std::move(rewardSuccess)); }
    void Finish(size_t i) { pending.at(i)(); }
};

class SlotTest : public capytest::BoardTest {
  protected:
    SlotTest() {
        sdk = world().CreateObject("SDK")->AddComponent<FakeRewardSdk>();
        ORN::ADFrame::ADMgr::Instance();
        ORN::ADFrame::ADMgr::CurSDK() = sdk;
    }
    FakeRewardSdk* sdk = nullptr;
};

TEST_F(SlotTest, AFreshBoardHasSlots6And7LockedEverywhere) {
    EXPECT_EQ(Display(), "......##");
    EXPECT_EQ(Logical(), "......##");
    EXPECT_TRUE(log.Contains("=== 初始化封锁状态 ==="));
    EXPECT_TRUE(log.Contains("位置 5: 未封锁"));
    EXPECT_TRUE(log.Contains("位置 6: 已封锁"));
    EXPECT_TRUE(log.Contains("位置 7: 已封锁"));
    for (int i = 0; i < capy::kSlotCount; ++i) {
        EXPECT_EQ(slots[i]->isBlocked, i >= 6) << i;
        EXPECT_EQ(board->eliminatePositionComponents[i].get(), slots[i]);
    }
}

TEST_F(SlotTest, VideosUnlockSlot6Then7WhicheverLockedSlotWasPressed) {
    const eng::PointerEventData press;
    slots[7]->OnPointerDown(press);  // slot 7 pressed, slot 6 opens
    slots[2]->OnPointerDown(press);  // an open slot asks for nothing
    ASSERT_EQ(sdk->pending.size(), 1u);
    EXPECT_EQ(Display(), "......##");  // still locked while the video plays
    sdk->Finish(0);
    EXPECT_EQ(Display(), ".......#");
    EXPECT_EQ(Logical(), ".......#");
    EXPECT_FALSE(slots[6]->isBlocked);
    EXPECT_FALSE(slots[6]->IsBlocked());
    EXPECT_EQ(board->nextUnlockPosition, 7);
    EXPECT_TRUE(log.Contains("位置 6 的封锁状态更新为: False"));

    slots[6]->OnPointerDown(press);  // open now: no request
    slots[7]->OnPointerDown(press);
    ASSERT_EQ(sdk->pending.size(), 2u);
    sdk->Finish(1);
    EXPECT_EQ(Display(), "........");
    EXPECT_EQ(board->nextUnlockPosition, 7);
}

TEST_F(SlotTest, AVideoThatNeverFinishesChangesNothingAndEachFinishedOneOpensTheNextSlot) {
    board->UnlockPosition();
    board->UnlockPosition();
    board->UnlockPosition();
    ASSERT_EQ(sdk->pending.size(), 3u);
    TickSeconds(1.0);
    EXPECT_EQ(Display(), "......##");
    sdk->Finish(2);  // the third video is the first to finish
    EXPECT_EQ(Display(), ".......#");
    sdk->Finish(0);
    EXPECT_EQ(Display(), "........");
}

TEST_F(SlotTest, OpeningASlotStopsTheLastFreeSlotFlashing) {
    SetBar("ABCDE.##");
    board->UpdatePositionStates();
    ASSERT_TRUE(slots[5]->isFlashing);
    board->UnlockPosition();
    sdk->Finish(0);
    EXPECT_EQ(board->GetAvailablePositionsCount(), 2);
    for (capy::EliminatePosition* s : slots) EXPECT_FALSE(s->isFlashing);
}

TEST_F(SlotTest, SetPositionBlockedOutsideTheBarChangesAndLogsNothing) {
    log.Clear();
    board->SetPositionBlocked(8, false);
    board->SetPositionBlocked(-1, true);
    EXPECT_EQ(Display(), "......##");
    EXPECT_EQ(Logical(), "......##");
    EXPECT_FALSE(log.Contains("封锁状态更新为"));
    board->SetPositionBlocked(3, true);
    EXPECT_EQ(Display(), "...#..##");
    EXPECT_EQ(Logical(), "...#..##");
    EXPECT_TRUE(slots[3]->isBlocked);
    EXPECT_TRUE(log.Contains("位置 3 的封锁状态更新为: True"));
}

TEST_F(SlotTest, ASlotWithoutABoardLogsAndLeavesItsIndicatorsAlone) {
    board->gameObject()->SetActive(false);  // no board to be found
    eng::GameObject* addSign = world().CreateObject("Add");
    eng::GameObject* anchor = world().CreateObject("LoneSlot");
    auto* slot = anchor->AddComponent<capy::EliminatePosition>();
    slot->addObject = addSign;
    slot->isBlockedInspector = true;
    Tick();
    EXPECT_TRUE(log.Contains("未找到BrickManager！"));
    EXPECT_TRUE(addSign->activeSelf());  // untouched, though the slot is meant to be locked...
    EXPECT_FALSE(slot->isBlocked);       // ...and a press on it asks for nothing
}

}  // namespace
