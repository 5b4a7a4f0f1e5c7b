// Accepting a tap: the placement rule, making room, the tap-rate window and the defeat checks.
#include <gtest/gtest.h>

#include "tests/puzzle/board_fixture.h"

namespace capytest {
namespace {

using capy::BrickOperation;
using capy::BrickOperationType;

class PlacementTest : public BoardTest {
protected:
    // Move target of the tapped tile among the planned operations, -1 when none was planned.
    int MoveTarget(const capy::Brick* b) const {
        auto find = [b](const auto& ops) {
            for (const BrickOperation& op : ops)
                if (op.OperationType() == BrickOperationType::Move && op.TargetBrick() == b) return op.TargetSlot();
            return -1;
        };
        const int active = find(board->activeOperations);
        return active != -1 ? active : find(board->operationQueue);
    }
};

TEST_F(PlacementTest, PlacementAndCloseUpRules) {
    struct Case {
        const char* bar;  // logical and display bar before the tap, every earlier move finished
        char tap;
        int target;
        const char* logical;  // the logical bar right after the tap
        const char* display;  // the display bar right after the tap
    };
    const Case cases[] = {
        {"ABC...##", 'B', 2, "ABBC..##", "ABC...##"},  // after the last B; C makes room
        {"AB....##", 'C', 2, "ABC...##", "AB....##"},  // no C yet: first free slot
        {"BCAD..##", 'A', 3, "BCAAD.##", "BCAD..##"},
        {"BCDA..##", 'A', 4, "BCDAA.##", "BCDA..##"},  // the slot after the last A is free
        // Triples: the logical bar is closed up at once; the display bar frees the triple's shown
        // slots and takes the close-up moves as soon as they are planned.
        {"AAB...##", 'A', 2, "B.....##", "B.B...##"},
        {"AABB..##", 'B', 4, "AA....##", "AA....##"},
        // Planned close-up writes land on slots the shifts have not vacated yet: B's move from 3
        // clears C's shown slot; the shifts put things right when they end.
        {"AABC..##", 'A', 2, "BC....##", "BCB...##"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + " + " + c.tap);
        board->ClearAllBricks();
        SetBar(c.bar);
        capy::Brick* tapped = MakeBrick(c.tap);
        ASSERT_TRUE(board->TryPlaceBrick(tapped));
        EXPECT_EQ(MoveTarget(tapped), c.target);
        EXPECT_EQ(Logical(), c.logical);
        EXPECT_EQ(Display(), c.display);
        EXPECT_EQ(gameOvers, 0);
        EXPECT_TRUE(board->isProcessingOperations);
    }
}

TEST_F(PlacementTest, FindPlacementPositionFallsBackToTheFirstFreeSlot) {
    struct Case {
        const char* bar;
        char type;
        int expected;
    };
    const Case cases[] = {
        {"B....A##", 'A', 1},   // the slot after the last A is locked
        {"ABCDEA##", 'A', -1},  // likewise, and no free slot
        {"ABCDEF##", 'G', -1},
        {"AB.A....", 'A', 4},   // after the last A even if an earlier slot is free
        {"AB.C....", 'B', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        log.Clear();
        SetBar(c.bar);
        capy::Brick* b = MakeBrick(c.type);
        EXPECT_EQ(board->FindPlacementPosition(b, *board->currentState), c.expected);
        EXPECT_EQ(log.Contains("没有找到可用位置"), c.expected == -1);
    }
}

TEST_F(PlacementTest, ShiftWithoutRoomRefusesAndLosesNoTile) {
    struct Case {
        const char* logical;
        int freeDisplaySlot;  // emptied in the display bar only (a tile still flying there)
        char tap;
    };
    const Case cases[] = {
        {"AABCDE##", 5, 'A'},  // logical bar full, display still shows a free slot
        {"ABC#D...", -1, 'B'},  // a locked slot between occupied ones: C could not move on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logical);
        board->ClearAllBricks();
        log.Clear();
        SetBar(c.logical);
        if (c.freeDisplaySlot >= 0) board->eliminateAreaBricks[c.freeDisplaySlot].reset();
        capy::Brick* tapped = MakeBrick(c.tap);
        EXPECT_FALSE(board->TryPlaceBrick(tapped));
        EXPECT_EQ(Logical(), c.logical);
        EXPECT_TRUE(board->operationQueue.empty());
        EXPECT_TRUE(board->activeOperations.empty());
        EXPECT_EQ(board->clickCount, 0) << "a refused tap does not use up the window";
        EXPECT_EQ(gameOvers, 0);
        EXPECT_TRUE(log.Contains("无法放置砖块：移位没有空位"));

        // The planner refuses the same target on its own.
        capy::EliminateAreaState working(*board->currentState);
        const int target = board->FindPlacementPosition(tapped, working);
        board->CreateMoveOperationsWithShift(tapped, target, working);
        EXPECT_EQ(BarText(working.Bricks(), working.BlockedPositions()), c.logical);
        EXPECT_TRUE(board->operationQueue.empty());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "移位没有空位"));
    }
}

TEST_F(PlacementTest, PlannerRejectsInvalidTargets) {
    SetBar("A.....##");
    capy::Brick* b = MakeBrick('B');
    capy::EliminateAreaState working(*board->currentState);
    for (int target : {6, 8}) {
        board->CreateMoveOperationsWithShift(b, target, working);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "无效的目标位置: " + std::to_string(target)));
    }
    SetBar("ABCDEF##");
    working = *board->currentState;
    board->CreateMoveOperationsWithShift(b, 2, working);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "没有可用位置"));
    EXPECT_TRUE(board->operationQueue.empty());
}

TEST_F(PlacementTest, FullDisplayBarRefusesEveryTapAsTooFast) {
    SetBar("XYZWVU##");
    ASSERT_FALSE(board->isProcessingOperations);
    capy::Brick* b = MakeBrick('X');
    EXPECT_FALSE(board->TryPlaceBrick(b));
    EXPECT_TRUE(log.Contains("点击过快：在 2 秒内已点击 0 次，超过可用位置数 0"));
    EXPECT_TRUE(tipPanel->IsShowing());
    EXPECT_EQ(tip->tipText, "点得太快了~~~");
    EXPECT_EQ(Logical(), "XYZWVU##");
    EXPECT_EQ(gameOvers, 0);

    // A hint on screen is not replaced.
    tip->tipText.clear();
    EXPECT_FALSE(board->TryPlaceBrick(b));
    EXPECT_EQ(tip->tipText, "");
    TickSeconds(2.1);
    EXPECT_FALSE(tipPanel->IsShowing());
}

TEST_F(PlacementTest, BurstBeyondTheFreeDisplaySlotsIsRefused) {
    SetBar("ABCD..##");  // two free display slots
    capy::Brick* e = MakeBrick('E');
    capy::Brick* f = MakeBrick('F');
    capy::Brick* g = MakeBrick('G');
    EXPECT_TRUE(board->TryPlaceBrick(e));
    EXPECT_EQ(board->clickCount, 1);
    Tick();
    EXPECT_TRUE(board->TryPlaceBrick(f));
    EXPECT_EQ(board->clickCount, 2);
    Tick();
    EXPECT_FALSE(board->TryPlaceBrick(g));
    EXPECT_TRUE(log.Contains("点击过快：在 2 秒内已点击 2 次，超过可用位置数 2"));
    EXPECT_EQ(Logical(), "ABCDEF##");
}

TEST_F(PlacementTest, WindowRestartsAfterClickLimitDurationEvenWhileAnimating) {
    struct Case {
        double secondTapAt;
        int clickCountAfter;
    };
    const Case cases[] = {{0.5, 2}, {1.2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondTapAt);
        board->ClearAllBricks();
        board->clickLimitDuration = 1.0f;
        SetBar("AAB...##");  // the triple keeps the runner busy for 1.8 s
        const double t0 = world().time().time;
        ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('A')));
        AdvanceTo(t0 + c.secondTapAt);
        ASSERT_TRUE(board->isProcessingOperations);
        ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('C')));
        EXPECT_EQ(board->clickCount, c.clickCountAfter);
        AdvanceTo(world().time().time + 3.0);
    }
}

TEST_F(PlacementTest, LastFreeSlotDefeatDuringTheTap) {
    struct Case {
        const char* bar;
        char tap;
        bool defeat;
        const char* logical;
    };
    const Case cases[] = {
        {"AABCD.##", 'A', false, "BCD...##"},  // completes a triple: no defeat
        {"ABCDE.##", 'A', true, "AABCDE##"},   // one A more is not a triple
        {"ABCDE.##", 'F', true, "ABCDEF##"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + " + " + c.tap);
        board->ClearAllBricks();
        losePanel->HideNoDelay();
        gameOvers = 0;
        log.Clear();
        SetBar(c.bar);
        capy::Brick* tapped = MakeBrick(c.tap);
        EXPECT_TRUE(board->TryPlaceBrick(tapped)) << "the tile still goes into the bar";
        EXPECT_EQ(Logical(), c.logical);
        EXPECT_EQ(gameOvers, c.defeat ? 1 : 0);
        EXPECT_EQ(losePanel->IsShowing(), c.defeat);
        EXPECT_EQ(log.Contains("游戏失败：最后一个位置放置后无法消除"), c.defeat);
        AdvanceTo(world().time().time + 2.5);
        // The move-end check sees the full bar too, but declares defeat only once.
        EXPECT_EQ(gameOvers, c.defeat ? 1 : 0);
        EXPECT_EQ(log.Contains("放置后检查：最后一个位置无法消除，游戏失败"), c.defeat);
        if (!c.defeat) {
            EXPECT_EQ(Display(), "BCD...##");
        }
    }
}

TEST_F(PlacementTest, NoSlotInTheLogicalBarDeclaresDefeat) {
    SetBar("ABCDEF##");
    board->eliminateAreaBricks[5].reset();  // F still flying
    EXPECT_FALSE(board->TryPlaceBrick(MakeBrick('G')));
    EXPECT_TRUE(log.Contains("无法放置砖块：没有可用位置"));
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(losePanel->IsShowing());
}

TEST_F(PlacementTest, DefeatWhenTheSecondOfTwoQuickTapsLands) {
    SetBar("ABCD..##");
    const double t0 = world().time().time;
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('E')));
    Tick();
    ASSERT_TRUE(board->TryPlaceBrick(MakeBrick('F')));
    EXPECT_EQ(gameOvers, 0) << "two free display slots at both taps";
    AdvanceTo(t0 + 0.77);  // F's move starts when E's has ended, at 0.4 s
    EXPECT_EQ(gameOvers, 0);
    AdvanceTo(t0 + 0.82);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(losePanel->IsShowing());
    EXPECT_EQ(log.Count("放置后检查：最后一个位置无法消除，游戏失败"), 1);
}

TEST_F(PlacementTest, MoveEndCheckLooksAtTheTilesBeforeTheSlot) {
    struct Case {
        const char* display;  // before the move of an A into slot 5
        bool check;           // the defeat line is logged
        bool panelShowing;    // the defeat panel is already up
        int gameOvers;
    };
    const Case cases[] = {
        {"BCDAA.##", false, false, 0},  // two A right before it: the triple is coming
        {"BCDEA.##", true, false, 1},
        {"BCDEF.##", true, false, 1},
        {"BCDEF.##", true, true, 0},    // already lost: the line only
        {"BCDE....", false, false, 0},  // free slots remain: no check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        board->ClearAllBricks();
        gameOvers = 0;
        log.Clear();
        if (c.panelShowing) {
            losePanel->Show();
        } else {
            losePanel->HideNoDelay();
        }
        SetBar(c.display);
        capy::Brick* a = MakeBrick('A');
        board->StartCoroutine(board->ExecuteOperation(
            BrickOperation(a, BrickOperationType::Move, Anchor(5), 5, 0.0f, capy::BrickManager::MOVE_DURATION)));
        TickSeconds(0.5);
        EXPECT_EQ(a->transform().position(), Anchor(5));
        EXPECT_EQ(board->eliminateAreaBricks[5], a);
        EXPECT_EQ(log.Contains("放置后检查：最后一个位置无法消除，游戏失败"), c.check);
        EXPECT_EQ(gameOvers, c.gameOvers);
    }
}

}  // namespace
}  // namespace capytest
