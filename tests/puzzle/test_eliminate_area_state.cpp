// The slot bar's pure rules: triples, their removal, close-up and the placement scans.
#include <gtest/gtest.h>

#include "tests/puzzle/board_fixture.h"

namespace capytest {
namespace {

using capy::EliminateAreaState;

class EliminateAreaStateTest : public BoardTest {
protected:
    // A state (not the board's) holding fresh tiles for the bar text.
    EliminateAreaState Make(const std::string& bar) {
        EliminateAreaState s;
        for (int i = 0; i < capy::kSlotCount; ++i) {
            s.BlockedPositions()[i] = bar[i] == '#';
            if (bar[i] >= 'A' && bar[i] <= 'Z') s.Bricks()[i] = MakeBrick(bar[i]);
        }
        return s;
    }
    static std::string Text(const EliminateAreaState& s) { return BarText(s.Bricks(), s.BlockedPositions()); }
};

struct RuleCase {
    const char* bar;
    const char* triples;  // per triple "first:slot,slot,slot", separated by spaces
    const char* moves;    // close-up moves "from>to", separated by commas
    const char* after;    // the bar after elimination and close-up
};

TEST_F(EliminateAreaStateTest, TriplesEliminationAndCloseUp) {
    const RuleCase cases[] = {
        {"AABA..##", "0:0,1,3", "2>0", "B.....##"},             // the third A stands behind a B
        {"AAAA..##", "0:0,1,2", "3>0", "A.....##"},             // four of a kind: the fourth stays
        {"BBAAAB##", "0:0,1,5 2:2,3,4", "", "......##"},        // ordered by the first tile, not the run
        {"ABABAB##", "0:0,2,4 1:1,3,5", "", "......##"},
        {"...BC.##", "", "3>0,4>1", "BC....##"},
        {"A#.B....", "", "3>2", "A#B....."},                    // never into a blocked slot
        {"AB#.C.##", "", "4>3", "AB#C..##"},                    // jumps over the blocked slot 2
        {"ABCDEF##", "", "", "ABCDEF##"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.bar);
        EliminateAreaState s = Make(c.bar);
        const EliminateAreaState before(s);
        const auto triples = s.CheckElimination();
        std::string triplesText;
        for (const auto& [slot, tiles] : triples) {
            if (!triplesText.empty()) triplesText += ' ';
            triplesText += std::to_string(slot) + ":";
            for (size_t k = 0; k < tiles.size(); ++k) {
                if (k) triplesText += ',';
                triplesText += std::to_string(before.FindSlotOf(tiles[k].get()));
            }
        }
        EXPECT_EQ(triplesText, c.triples);
        s.PerformElimination(triples);
        const auto moves = s.PerformRearrange();
        std::string movesText;
        for (const auto& m : moves) {
            if (!movesText.empty()) movesText += ',';
            movesText += std::to_string(m.from);
            movesText += '>';
            movesText += std::to_string(m.to);
        }
        EXPECT_EQ(movesText, c.moves);
        EXPECT_EQ(Text(s), c.after);
        EXPECT_EQ(Text(before), c.bar) << "the copy kept its own arrays";
    }
}

TEST_F(EliminateAreaStateTest, DestroyedTileIsNeitherGroupedNorMoved) {
    EliminateAreaState s = Make("AAAB..##");
    world().DestroyImmediate(s.Bricks()[1]->gameObject());
    EXPECT_TRUE(s.CheckElimination().empty());
    const auto moves = s.PerformRearrange();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].from, 2);
    EXPECT_EQ(moves[0].to, 1);  // over the destroyed tile's slot
    EXPECT_EQ(moves[1].from, 3);
    EXPECT_EQ(moves[1].to, 2);
    EXPECT_EQ(Text(s), "AAB...##");
}

TEST_F(EliminateAreaStateTest, PlacementScans) {
    struct Case {
        const char* bar;
        char type;
        int firstEmpty;
        int lastSame;
    };
    const Case cases[] = {
        {"........", 'A', 0, -1},
        {"A.....##", 'A', 1, 0},
        {"ABACAB##", 'A', -1, 4},  // unblocked slots all taken: -1 whatever the locks hold
        {"B....A##", 'A', 1, 5},
        {"##A.....", 'A', 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        const EliminateAreaState s = Make(c.bar);
        EXPECT_EQ(s.GetFirstEmptyPosition(), c.firstEmpty);
        EXPECT_EQ(s.GetLastSameTypePosition("00" + std::to_string(c.type - 'A' + 1)), c.lastSame);
    }
}

TEST_F(EliminateAreaStateTest, BlockedFlagsComeFromPresentComponentsOnly) {
    EliminateAreaState s;
    s.BlockedPositions()[1] = true;
    std::array<eng::Ref<capy::EliminatePosition>, 3> components{slots[6], nullptr, slots[2]};
    s.UpdateBlockedPositions(components);
    EXPECT_TRUE(s.BlockedPositions()[0]);   // slot 6's component is locked
    EXPECT_TRUE(s.BlockedPositions()[1]);   // no component: left as it was
    EXPECT_FALSE(s.BlockedPositions()[2]);
    EXPECT_FALSE(s.BlockedPositions()[3]);  // beyond the list
}

TEST_F(EliminateAreaStateTest, BoardStartsWithTheSlotsLockFlags) {
    EXPECT_EQ(Logical(), "......##");
    EXPECT_EQ(Display(), "......##");
    EXPECT_TRUE(log.Contains("位置 6: 已封锁"));
    EXPECT_TRUE(log.Contains("位置 7: 已封锁"));
    EXPECT_TRUE(log.Contains("位置 5: 未封锁"));
    SetBar("ABCDEF##");
    EXPECT_EQ(board->GetAvailablePositionsCount(), 0);
    EXPECT_EQ(board->currentState->GetFirstEmptyPosition(), -1);
}

}  // namespace
}  // namespace capytest
