// The timed operations of the slot bar on the manual clock: planning, the runner, the display bar,
// slot flashing, the slot-unlock tip, the combo sound, and picking up after a restart.
#include <algorithm>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "tests/puzzle/board_fixture.h"

namespace capytest {
namespace {

using capy::BrickOperation;
using capy::BrickOperationType;

class OperationsTest : public BoardTest {
protected:
    std::vector<std::string> Texts(const auto& ops) const {
        std::vector<std::string> out;
        for (const BrickOperation& op : ops) out.push_back(op.ToString());
        return out;
    }
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const auto& e : audio->effectRequests()) out.push_back(e.name);
        return out;
    }
    static bool At(const capy::Brick* b, glm::vec3 p) { return b && glm::length(b->transform().position() - p) < 1e-4f; }
};

// (A, A, B) plus a third A: B shifts to 3 while A flies to 2, the triple plays 0.4..1.4 s, B closes up
// to slot 0 in 1.4..1.8 s.
TEST_F(OperationsTest, WorkedExampleEndToEnd) {
    AdvanceTo(10.0);  // well past the combo window of the level start
    const auto bar = SetBar("AAB...##");
    capy::Brick* a0 = bar[0];
    capy::Brick* a1 = bar[1];
    capy::Brick* b = bar[2];
    const glm::vec3 boardPos{4.0f, 1.0f, 5.0f};
    capy::Brick* a = MakeBrick('A', boardPos);
    eng::Ref<capy::Brick> refs[] = {a0, a1, a};
    const double t0 = world().time().time;

    ASSERT_TRUE(board->TryPlaceBrick(a));
    EXPECT_EQ(Logical(), "B.....##") << "the logical bar is final at once";
    EXPECT_EQ(Texts(board->activeOperations),
              (std::vector<std::string>{"操作类型: Shift, 目标位置: 3, 开始时间: 0.00s",
                                        "操作类型: Move, 目标位置: 2, 开始时间: 0.00s"}));
    EXPECT_EQ(Texts(board->operationQueue),
              (std::vector<std::string>{"操作类型: Eliminate, 目标位置: -1, 开始时间: 0.40s",
                                        "操作类型: Eliminate, 目标位置: -1, 开始时间: 0.40s",
                                        "操作类型: Eliminate, 目标位置: -1, 开始时间: 0.40s",
                                        "操作类型: Rearrange, 目标位置: 0, 开始时间: 1.40s"}));
    EXPECT_TRUE(log.Contains("需要移位: 002 2->3"));
    EXPECT_TRUE(log.Contains("发现可消除组合：1 组"));

    AdvanceTo(t0 + 0.15);
    EXPECT_GT(a->transform().position().y, boardPos.y + 1.0f) << "lifting first";
    EXPECT_GT(b->transform().position().y, Anchor(2).y + 1.0f);
    AdvanceTo(t0 + 0.38);
    EXPECT_FALSE(At(a, Anchor(2)));
    EXPECT_FALSE(At(b, Anchor(3)));
    EXPECT_TRUE(Effects().empty());

    AdvanceTo(t0 + 0.41);
    EXPECT_TRUE(At(a, Anchor(2)));
    EXPECT_TRUE(At(b, Anchor(3)));
    EXPECT_EQ(Effects(), std::vector<std::string>{"Combo1"}) << "only the first tile of the triple";
    EXPECT_EQ(audio->effectRequests()[0].volume, 2.0f);

    AdvanceTo(t0 + 1.38);
    for (auto& r : refs) EXPECT_TRUE(r) << "the elimination still plays";
    EXPECT_TRUE(At(b, Anchor(3)));

    AdvanceTo(t0 + 1.42);
    for (auto& r : refs) EXPECT_FALSE(r) << "destroyed after its second";
    EXPECT_EQ(board->GetAllActiveBricks().size(), 1u);
    EXPECT_GT(b->transform().position().y, Anchor(3).y) << "B lifts for its close-up";

    AdvanceTo(t0 + 1.78);
    EXPECT_FALSE(At(b, Anchor(0)));
    EXPECT_TRUE(board->isProcessingOperations);

    AdvanceTo(t0 + 1.82);
    EXPECT_TRUE(At(b, Anchor(0)));
    EXPECT_EQ(Display(), "B.....##");
    Tick();
    EXPECT_FALSE(board->isProcessingOperations) << "the runner ends once nothing is left";
    EXPECT_EQ(Effects().size(), 1u);
}

// A tile whose triple is already planned counts as free from the moment of planning: its arrival,
// whether in the frame its elimination starts or while the elimination still waits, leaves the
// display bar alone.
TEST_F(OperationsTest, AnArrivalNeverPutsBackATileWhoseEliminationIsPlanned) {
    SetBar("AAB...##");
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('A')));
    int leastFree = capy::kSlotCount;
    for (AdvanceTo(t0 + 0.45); world().time().time < t0 + 1.35; Tick())
        leastFree = std::min(leastFree, board->GetAvailablePositionsCount());
    EXPECT_EQ(leastFree, 5) << "only B stands in the bar while the triple plays";
    EXPECT_EQ(Display(), "...B..##");
}

// X Y Z A A plus a third A frees three slots at once; quick taps after it are taken, flash only
// when one slot is really left, and never lose the level.
TEST_F(OperationsTest, QuickTapsAfterATripleAreTakenWithoutFalseFlashOrDefeat) {
    struct Case {
        const char* taps;
        const char* bar;  // once everything has landed
        bool lastSlotLeft;
    };
    for (const Case c : {Case{"B", "XYZB..##", false}, Case{"BC", "XYZBC.##", true}}) {
        SCOPED_TRACE(c.taps);
        SetBar("XYZAA.##");
        rewardTip->HideNoDelay();
        board->lastTipTime = -999.0f;
        const double t0 = world().time().time;
        ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('A')));
        for (const char* t = c.taps; *t; ++t) {
            AdvanceTo(world().time().time + 0.1);
            EXPECT_TRUE(board->TryPlaceBrick(MakeBrick(*t))) << "not too fast: three slots are free";
        }
        bool flashed = false;
        for (AdvanceTo(t0 + 0.3); board->isProcessingOperations; Tick())
            flashed = flashed || rewardTip->IsShowing();
        EXPECT_EQ(flashed, c.lastSlotLeft);
        EXPECT_EQ(gameOvers, 0);
        EXPECT_FALSE(losePanel->IsShowing());
        EXPECT_EQ(Display(), c.bar);
        EXPECT_EQ(Logical(), c.bar);
    }
}

// A tap in the frame before the runner notices it has nothing left is planned on the runner's
// clock, not from 0: its triple and close-up keep their 0.4 s and 1 s.
TEST_F(OperationsTest, ATapInTheRunnersLastFrameKeepsItsTiming) {
    SetBar("AAB...##");
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('C')));
    while (!board->activeOperations.empty()) Tick();
    ASSERT_TRUE(board->isProcessingOperations) << "the runner ends on its next step";
    const double tap = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('A')));
    double comboAt = -1.0;
    while (board->isProcessingOperations && world().time().time < tap + 5.0) {
        Tick();
        if (comboAt < 0.0 && !Effects().empty()) comboAt = world().time().time;
    }
    EXPECT_NEAR(comboAt - tap, 0.4, 0.04) << "the elimination starts when the move has ended";
    EXPECT_NEAR(world().time().time - tap, 1.8, 0.05) << "the close-up ends 1.8 s after the tap";
}

// Two eliminations close together raise the combo even when the second starts while the first
// still plays; the three tiles of one triple still sound once.
TEST_F(OperationsTest, AnEliminationStartingWhileAnotherPlaysRaisesTheCombo) {
    AdvanceTo(10.0);
    SetBar("AABB..##");
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('A')));
    AdvanceTo(t0 + 0.1);
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('B')));
    AdvanceTo(t0 + 6.0);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Combo1", "Combo2"}));
    EXPECT_EQ(Display(), "......##");
}

// The bar shows what each tile holds: a face-down or tilted tile turns face up on its way in.
TEST_F(OperationsTest, ATileTurnsFaceUpOnItsWayIntoTheBar) {
    for (const glm::vec3 euler : {glm::vec3(0.0f, 0.0f, -180.0f), glm::vec3(25.0f, 40.0f, 170.0f)}) {
        SCOPED_TRACE(euler.z);
        SetBar("A.....##");
        capy::Brick* b = MakeBrick('B');
        b->transform().SetEulerAngles(euler);
        ASSERT_TRUE(b->IsReversed());
        const double t0 = world().time().time;
        ASSERT_TRUE(board->TryPlaceBrick(b));
        AdvanceTo(t0 + 0.2);
        EXPECT_GT(b->transform().up().y, glm::vec3(glm::quat(glm::radians(euler)) * glm::vec3(0, 1, 0)).y)
            << "turning during the flight";
        AdvanceTo(t0 + 0.45);
        EXPECT_FALSE(b->IsReversed());
        EXPECT_NEAR(b->transform().up().y, 1.0f, 1e-4f);
        EXPECT_NEAR(b->transform().forward().z, 1.0f, 1e-4f) << "square with its slot";
        EXPECT_EQ(Display(), "AB....##");
    }
}

TEST_F(OperationsTest, DisplayBarLagsTheLogicalBar) {
    SetBar("AB....##");
    capy::Brick* c = MakeBrick('C');
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(c));
    EXPECT_EQ(Logical(), "ABC...##");
    EXPECT_EQ(Display(), "AB....##");
    EXPECT_EQ(board->GetAvailablePositionsCount(), 4) << "the target slot still counts as free";
    AdvanceTo(t0 + 0.38);
    EXPECT_EQ(Display(), "AB....##");
    AdvanceTo(t0 + 0.42);
    EXPECT_EQ(Display(), "ABC...##");
    EXPECT_EQ(board->GetAvailablePositionsCount(), 3);
    Tick();
    EXPECT_FALSE(board->isProcessingOperations) << "a tap without a triple ends after its move";
}

TEST_F(OperationsTest, SecondTapWaitsBehindTheFirstTapsEliminationAndCloseUp) {
    SetBar("AAB...##");
    const glm::vec3 boardPos{-4.0f, 1.0f, 5.0f};
    capy::Brick* c = MakeBrick('C', boardPos);
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('A')));
    Tick();
    ASSERT_TRUE(board->TryPlaceBrick(c));
    EXPECT_EQ(Logical(), "BC....##");
    EXPECT_EQ(board->operationQueue.back().ToString(), "操作类型: Move, 目标位置: 1, 开始时间: 0.40s");
    AdvanceTo(t0 + 1.38);
    EXPECT_TRUE(At(c, boardPos)) << "queued behind the close-up, which starts at 1.4 s";
    AdvanceTo(t0 + 1.45);
    EXPECT_FALSE(At(c, boardPos));
    AdvanceTo(t0 + 1.82);
    EXPECT_TRUE(At(c, Anchor(1)));
    EXPECT_EQ(Display(), "BC....##");
}

TEST_F(OperationsTest, ComboRisesWithinFiveSecondsAndIsCapped) {
    const float dt = 0.25f;  // exact in binary, so the 5-second gap is exact
    auto advance = [&](double s) {
        for (int i = 0; i < static_cast<int>(s / dt + 0.5); ++i) Tick(dt);
    };
    advance(10.0);
    board->PlayEliminateAudio();  // 10 s after the level start: a fresh combo
    advance(2.0);
    board->PlayEliminateAudio();
    advance(5.0);
    board->PlayEliminateAudio();  // exactly 5 s: still a combo
    advance(5.25);
    board->PlayEliminateAudio();  // more than 5 s: starts again
    for (int i = 0; i < 8; ++i) {
        advance(1.0);
        board->PlayEliminateAudio();
    }
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Combo1", "Combo2", "Combo3", "Combo1", "Combo2", "Combo3",
                                                   "Combo4", "Combo5", "Combo6", "Combo7", "Combo8", "Combo8"}));
    EXPECT_EQ(board->comboCount, 8);
}

TEST_F(OperationsTest, LastFreeSlotFlashesAndOffersTheTipOncePerInterval) {
    SetBar("ABCD..##");
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('E')));
    AdvanceTo(t0 + 0.42);
    ASSERT_EQ(Display(), "ABCDE.##");
    for (int i = 0; i < capy::kSlotCount; ++i) EXPECT_EQ(slots[i]->isFlashing, i == 5) << i;
    EXPECT_TRUE(rewardTip->IsShowing());
    EXPECT_EQ(log.Count("显示槽位解锁UI"), 1);

    rewardTip->HideNoDelay();
    AdvanceTo(t0 + 20.0);
    board->UpdatePositionStates();
    EXPECT_TRUE(slots[5]->isFlashing);
    EXPECT_FALSE(rewardTip->IsShowing()) << "not again within itemDropInterval";
    AdvanceTo(t0 + 31.0);
    board->UpdatePositionStates();
    EXPECT_TRUE(rewardTip->IsShowing());
    EXPECT_EQ(log.Count("显示槽位解锁UI"), 2);

    board->eliminateAreaBricks[4].reset();  // two free slots: nothing flashes
    board->UpdatePositionStates();
    for (auto* s : slots) EXPECT_FALSE(s->isFlashing);
}

TEST_F(OperationsTest, RestartMidOperationsLetsTheNextLevelsFirstTapRunAgain) {
    SetBar("AAB...##");
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('A')));
    AdvanceTo(t0 + 0.6);  // eliminations playing, close-up queued
    ASSERT_TRUE(board->isProcessingOperations);
    const size_t effectsBefore = audio->effectRequests().size();

    board->ClearAllBricks();
    EXPECT_EQ(bricksParent->childCount(), 0);
    EXPECT_TRUE(board->operationQueue.empty());
    EXPECT_TRUE(board->activeOperations.empty());
    EXPECT_FALSE(board->isProcessingOperations);
    EXPECT_EQ(Display(), "......##") << "destroyed tiles read as empty";
    EXPECT_EQ(Logical(), "......##");

    log.Clear();
    capy::Brick* x = MakeBrick('X');
    const double t1 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(x));
    EXPECT_TRUE(board->isProcessingOperations);
    EXPECT_EQ(board->operationQueue.size() + board->activeOperations.size(), 1u);
    AdvanceTo(t1 + 0.42);
    EXPECT_TRUE(At(x, Anchor(0)));
    AdvanceTo(t1 + 3.0);
    EXPECT_FALSE(board->isProcessingOperations);
    EXPECT_EQ(audio->effectRequests().size(), effectsBefore) << "no elimination replayed";
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "砖块"));
}

// Stopping the board's routines by any other path (without the board clearing itself) is picked up
// by the next tap: operations of destroyed tiles are dropped, those of live tiles play again.
TEST_F(OperationsTest, StoppedRunnerIsPickedUpByTheNextTap) {
    const auto bar = SetBar("AAB...##");
    capy::Brick* b = bar[2];
    capy::Brick* a = MakeBrick('A');
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(a));
    AdvanceTo(t0 + 0.2);  // B half-way through its shift
    board->StopAllCoroutines();
    for (capy::Brick* t : {bar[0], bar[1], a}) world().DestroyImmediate(t->gameObject());
    ASSERT_TRUE(board->isProcessingOperations) << "left as it was by the stop";

    capy::Brick* c = MakeBrick('C');
    const double t1 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(c));
    EXPECT_TRUE(board->isProcessingOperations);
    AdvanceTo(t1 + 5.0);
    EXPECT_FALSE(board->isProcessingOperations);
    EXPECT_TRUE(At(b, Anchor(0)));
    EXPECT_TRUE(At(c, Anchor(1)));
    EXPECT_EQ(Display(), "BC....##");
    EXPECT_TRUE(Effects().empty()) << "the destroyed triple's elimination is not replayed";
}

TEST_F(OperationsTest, OperationOfADestroyedTileEndsQuietly) {
    SetBar("AB....##");
    capy::Brick* c = MakeBrick('C');
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(c));
    AdvanceTo(t0 + 0.2);
    world().DestroyImmediate(c->gameObject());
    AdvanceTo(t0 + 1.0);
    EXPECT_EQ(Display(), "AB....##");
    EXPECT_FALSE(board->isProcessingOperations);
}

TEST_F(OperationsTest, ReturnOperationEndsAtOnce) {
    capy::Brick* c = MakeBrick('C');
    const glm::vec3 before = c->transform().position();
    board->StartCoroutine(board->ExecuteOperation(
        BrickOperation(c, BrickOperationType::Return, Anchor(3), 3, 0.0f, 0.4f)));
    TickSeconds(0.5);
    EXPECT_EQ(c->transform().position(), before);
    EXPECT_EQ(Display(), "......##");
}

}  // namespace
}  // namespace capytest
