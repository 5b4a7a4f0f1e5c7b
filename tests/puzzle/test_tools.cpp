// The four tools on the board, their charges and badges, the empty-tool video, the unlock table,
// the tool pickups, and picking up after a restart cuts a shuffle or a clear short.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/render/box_renderer.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "publishing/ad_mgr.h"
#include "puzzle/item_brick.h"
#include "puzzle/puzzle_templates.h"
#include "puzzle/tool_charge_bank.h"
#include "puzzle/tool_ui.h"
#include "puzzle/tool_unlock.h"
#include "tests/puzzle/board_fixture.h"

namespace capytest {
namespace {

using capy::ToolKind;

// Finishes every requested video on the frame after the request, as a store SDK answers later.
class LaterFrameVideoSDK : public ORN::ADFrame::ADSDK {
  public:
    // The callback is stored and not run here, so a tool's press returns before its video pays.
    // Tests can therefore look at the board between the request and the next frame.
    void Reward(std::function<void()> rewardSuccess) override {
        ++requests;
        pending.push_back(std::move(rewardSuccess));
    }
    void Update() override {
        // The queue is swapped into a local list before the callbacks run. A callback that asks
        // for another video then appends to the emptied queue, not to the list being walked, and
        // that video is paid a frame later.
        std::vector<std::function<void()>> due;
        due.swap(pending);
        for (auto& fn : due) fn();
    }
    // Grows with each request and is not reset when a video is paid, so a test that loops compares
    // it with a value read just before the press.
    int requests = 0;
    std::vector<std::function<void()>> pending;
};

// The parts of one tool button, kept so that tests can read what the ToolUI did to them. Its place
// in the badges array is the numeric value of its ToolKind.
struct Badge {
    capy::ToolUI* ui = nullptr;
    eng::Text* text = nullptr;
    eng::GameObject* countImage = nullptr;
    eng::GameObject* adImage = nullptr;
    std::shared_ptr<eng::Sprite> icon;
};

// A board wired to four tool buttons and to an SDK that answers one frame late. The charges are
// left for the tests to set.
class ToolsTest : public BoardTest {
  protected:
    ToolsTest() {
        capy::RegisterPuzzleTemplates();
        sdk = ORN::ADFrame::ADMgr::Instance()->gameObject()->AddComponent<LaterFrameVideoSDK>();
        ORN::ADFrame::ADMgr::CurSDK() = sdk;
        // The order must follow the values of ToolKind (magnet 0, shuffle 1, clear 2, reverse 3),
        // since tests index badges with a cast ToolKind. Swapping two names would pair a tool with
        // another tool's badge.
        const char* names[] = {"Magnet", "Shuffle", "Clear", "Reverse"};
        for (int i = 0; i < 4; ++i) {
            eng::World& w = world();
            Badge& b = badges[i];
            eng::GameObject* button = w.CreateObject(std::string(names[i]) + "Button");
            b.ui = button->AddComponent<capy::ToolUI>();
            b.text = w.CreateObject("Count", button)->AddComponent<eng::Text>();
            b.countImage = w.CreateObject("CountImage", button);
            b.adImage = w.CreateObject("AdImage", button);
            auto* image = w.CreateObject("Icon", button)->AddComponent<eng::Image>();
            b.icon = std::make_shared<eng::Sprite>();
            // The sprite is shared between the image and the badge, so a test can check that
            // GetImage returns this very sprite and not an equal one.
            b.icon->name = names[i];
            image->SetSprite(b.icon);
            b.ui->countText = b.text;
            b.ui->countImage = b.countImage;
            b.ui->adImage = b.adImage;
            b.ui->toolImage = image;
        }
        board->magnetUI = badges[0].ui;
        board->shuffleUI = badges[1].ui;
        board->clearUI = badges[2].ui;
        board->reverseUI = badges[3].ui;
    }

    // Lets the tip panel close so the next tip can show.
    void LetTipClose() { TickSeconds(3.0); }
    int Charge(ToolKind k) const { return board->ToolCount(k); }
    // Looks below bricksParent, so it sees pickups however they were dropped. A consumed pickup is
    // checked after a Tick, which gives its removal a frame to take effect.
    std::vector<capy::ItemBrick*> Pickups() const {
        return bricksParent->GetComponentsInChildren<capy::ItemBrick>();
    }
    // The tolerance absorbs float rounding at the end of a move. Positions used with this check
    // must lie much further apart than 1e-4, or a tile could match two of them.
    static bool At(const capy::Brick* b, glm::vec3 p) {
        return glm::length(b->transform().position() - p) < 1e-4f;
    }

    LaterFrameVideoSDK* sdk = nullptr;
    Badge badges[4];
};

// ---- charges and badges ----

TEST_F(ToolsTest, ChargesAreClampedAndTheBadgesFollowThem) {
    // A charge is held between 0 and 2: the 5 becomes 2 and the -1 becomes 0, while 1 and 2 pass
    // unchanged.
    board->initialMagnetCount = 5;
    board->initialShuffleCount = -1;
    board->initialClearCount = 1;
    board->initialReverseCount = 2;
    board->InitializeToolCounts();
    const int expected[] = {2, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Charge(static_cast<ToolKind>(i)), expected[i]);
        EXPECT_EQ(badges[i].text->text(), std::to_string(expected[i]));
        // The count and the video sign are exclusive: a tool with charges shows its number, and a
        // tool at 0 shows the sign that a press will ask for a video.
        EXPECT_EQ(badges[i].countImage->activeSelf(), expected[i] > 0);
        EXPECT_EQ(badges[i].adImage->activeSelf(), expected[i] == 0);
    }
    // The setter clamps like the start-up path does: -7 gives 0, 3 gives 2 and 1 stays 1.
    for (int v : {-7, 3, 1}) {
        board->SetReverseCount(v);
        EXPECT_EQ(board->reverseCount(), std::clamp(v, 0, 2));
    }
    EXPECT_EQ(badges[3].ui->GetImage(), badges[3].icon);
}

// ---- magnet ----

TEST_F(ToolsTest, MagnetWithSlotZeroEmptyTipsAndKeepsTheCharge) {
    // In a bar string each character is one slot from 0 to 7: a dot is free, a hash is locked and
    // a letter is a tile of that kind. The magnet takes its kind from slot 0, so an empty slot 0
    // leaves it nothing to match.
    SetBar("......##");
    capy::Brick* loose = MakeBrick('A');
    board->SetMagnetCount(1);
    board->UseMagnet();
    EXPECT_EQ(tip->tipText, "请先放入砖块~");
    EXPECT_EQ(board->magnetCount(), 1);
    EXPECT_TRUE(loose->isClickable);
    EXPECT_EQ(Logical(), "......##");
}

TEST_F(ToolsTest, MagnetNeedingOnePullsTheFirstReadyTileAndCompletesTheTriple) {
    // Slot 0 holds an A and slot 1 another, so the triple lacks 3 - 2 = 1 tile. Five of the six
    // open slots are taken, which leaves exactly the one free slot needed.
    SetBar("AABCD.##");
    capy::Brick* moving = MakeBrick('A');
    // This A was made before the others and would be the first match, but a tile in motion is not
    // ready, so the magnet must pass over it.
    moving->SetMovingState(true);
    capy::Brick* other = MakeBrick('B');
    capy::Brick* first = MakeBrick('A');
    capy::Brick* second = MakeBrick('A');
    board->SetMagnetCount(2);
    board->UseMagnet();
    EXPECT_TRUE(log.Contains("寻找与砖块 001 相同的砖块"));
    EXPECT_TRUE(log.Contains("需要吸引 1 个砖块，当前可用空位: 1"));
    EXPECT_EQ(board->magnetCount(), 1);
    EXPECT_EQ(badges[0].text->text(), "1");
    EXPECT_FALSE(first->isClickable) << "the first ready A goes, as a tap would take it";
    EXPECT_TRUE(second->isClickable);
    EXPECT_TRUE(moving->isClickable);
    EXPECT_TRUE(other->isClickable);
    // No frame has run since the press: the logical bar drops the three As and closes the gap at
    // once, while the animation has yet to play.
    EXPECT_EQ(Logical(), "BCD...##");
    EXPECT_EQ(EffectCount("点击"), 0) << "no tap sound for a pulled tile";
}

TEST_F(ToolsTest, MagnetNeedingTwoPullsTwo) {
    // One A is held, so 3 - 1 = 2 are needed, and 8 slots less 2 locked and 1 taken leave 5 free.
    SetBar("A.....##");
    capy::Brick* a1 = MakeBrick('A');
    capy::Brick* a2 = MakeBrick('A');
    board->SetMagnetCount(1);
    board->UseMagnet();
    EXPECT_TRUE(log.Contains("需要吸引 2 个砖块，当前可用空位: 5"));
    EXPECT_FALSE(a1->isClickable);
    EXPECT_FALSE(a2->isClickable);
    EXPECT_EQ(Logical(), "......##");
    EXPECT_EQ(board->magnetCount(), 0);
}

TEST_F(ToolsTest, MagnetNeedingTwoWithOneFreeSlotIsRefused) {
    SetBar("ABCDE.##");
    // Two loose As are present, so the refusal can come only from the lack of room: two are needed
    // and one slot is free.
    MakeBrick('A');
    MakeBrick('A');
    board->SetMagnetCount(1);
    board->UseMagnet();
    EXPECT_TRUE(log.Contains("需要吸引 2 个砖块，当前可用空位: 1"));
    EXPECT_EQ(tip->tipText, "可用空位不足，无法使用磁铁~");
    EXPECT_EQ(board->magnetCount(), 1);
    EXPECT_EQ(Logical(), "ABCDE.##");
}

TEST_F(ToolsTest, MagnetWithTooFewOnTheBoardOnlyLogs) {
    SetBar("A.....##");
    capy::Brick* a = MakeBrick('A');
    capy::Brick* busy = MakeBrick('A');
    // A tile that is not clickable does not count as available, so the search finds 1 of the 2 it
    // needs although two As lie outside the bar.
    busy->isClickable = false;
    board->SetMagnetCount(1);
    board->UseMagnet();
    EXPECT_TRUE(log.Contains("场上没有足够的相同类型砖块，只找到 1 个，需要 2 个"));
    // This refusal shows the player no tip, unlike the one for too little room. The charge and the
    // loose tile stay as they were, so the magnet counts its candidates before it pulls one.
    EXPECT_TRUE(tip->tipText.empty());
    EXPECT_EQ(board->magnetCount(), 1);
    EXPECT_TRUE(a->isClickable);
    EXPECT_EQ(Logical(), "A.....##");
}

// ---- shuffle ----

TEST_F(ToolsTest, ShuffleLiftsThenMovesEveryLooseTileToAnOldPosition) {
    const std::vector<capy::Brick*> bar = SetBar("A.....##");
    std::vector<capy::Brick*> loose;
    std::vector<glm::vec3> old;
    for (int i = 0; i < 6; ++i) {
        // Six distinct spots, so that a tile's final position identifies exactly one of them.
        old.push_back({1.0f * i, 1.0f, 0.5f * i});
        loose.push_back(MakeBrick(static_cast<char>('A' + i % 3), old.back()));
    }
    capy::Brick* held = MakeBrick('B', {9.0f, 1.0f, 9.0f});
    // An unclickable tile outside the bar is not loose. With it and the bar tile left out, the log
    // counts 6 tiles and not 8, and both must still be in place at the end.
    held->isClickable = false;
    board->SetShuffleCount(1);
    board->UseShuffleTool();
    EXPECT_EQ(board->shuffleCount(), 0);
    EXPECT_TRUE(board->isProcessingElimination);
    EXPECT_TRUE(log.Contains("=== 开始洗牌操作 ===\n打乱 6 个砖块"));
    for (capy::Brick* b : loose) EXPECT_TRUE(b->isMoving);

    // Half a second in, the lift is complete and the sideways move has not changed the height:
    // each tile is 5 above its own old spot.
    TickSeconds(0.5);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(loose[i]->transform().position().y, old[i].y + 5.0f, 1e-3f);
    // The charge is restored first, so that the second press is turned away by the running shuffle
    // and not sent to the empty tool's video.
    board->SetShuffleCount(1);
    board->UseShuffleTool();
    EXPECT_EQ(board->shuffleCount(), 1) << "a second shuffle is ignored while one runs";

    // This makes 1.3 s in total, enough for the lift and the move to end and for the processing
    // flag to clear.
    TickSeconds(0.8);
    EXPECT_FALSE(board->isProcessingElimination);
    EXPECT_TRUE(log.Contains("=== 洗牌操作完成 ==="));
    std::vector<int> target;
    for (capy::Brick* b : loose) {
        EXPECT_FALSE(b->isMoving);
        // Turns the tile's final position into the index of the old spot it landed on. A tile that
        // stopped between spots finds no match and fails the assert below.
        auto it = std::find_if(old.begin(), old.end(), [b](glm::vec3 p) { return At(b, p); });
        ASSERT_NE(it, old.end());
        target.push_back(static_cast<int>(it - old.begin()));
    }
    // Sorting removes the random order. Two tiles on one spot would show up as a repeated index
    // and a missing one.
    std::vector<int> sorted = target;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "each old position taken exactly once";
    EXPECT_TRUE(At(held, {9.0f, 1.0f, 9.0f}));
    EXPECT_TRUE(At(bar[0], Anchor(0)));
}

TEST_F(ToolsTest, ShuffleDrawsEveryPermutationOfThree) {
    const std::vector<glm::vec3> old{{0, 1, 0}, {3, 1, 0}, {6, 1, 0}};
    std::vector<capy::Brick*> tiles;
    for (const glm::vec3& p : old) tiles.push_back(MakeBrick('A', p));
    std::set<std::vector<int>> seen;
    // Three tiles have 6 orders. If they are equally likely, a given one is missed in 60 runs with
    // a chance of (5/6)^60, about 0.00002, so seeing fewer than six points to a biased draw.
    for (int run = 0; run < 60; ++run) {
        // The starting spots are read again on each run because the previous shuffle moved the
        // tiles. The permutation is then relative to this run's start and not to the first layout.
        std::vector<glm::vec3> before;
        for (capy::Brick* b : tiles) before.push_back(b->transform().position());
        board->SetShuffleCount(1);
        board->UseShuffleTool();
        // The shuffle must end before the next run starts, since a press during a running shuffle
        // is ignored and the tiles would be read in mid-air.
        TickSeconds(1.3);
        std::vector<int> perm;
        for (capy::Brick* b : tiles) {
            auto it = std::find_if(before.begin(), before.end(), [b](glm::vec3 p) { return At(b, p); });
            ASSERT_NE(it, before.end());
            perm.push_back(static_cast<int>(it - before.begin()));
        }
        seen.insert(perm);
    }
    EXPECT_EQ(seen.size(), 6u) << "the identity and the transpositions too, not only cycles";
}

TEST_F(ToolsTest, ShuffleWithFewerThanTwoLooseTilesTipsAndSpendsTheCharge) {
    for (int looseCount : {0, 1}) {
        SCOPED_TRACE(looseCount);
        // Removes the tile left by the previous pass, so the number of loose tiles is exactly
        // looseCount. The two tiles in the bar do not count as loose.
        board->ClearAllBricks();
        SetBar("AB....##");
        for (int i = 0; i < looseCount; ++i) MakeBrick('C');
        tip->tipText.clear();
        board->SetShuffleCount(2);
        board->UseShuffleTool();
        EXPECT_EQ(tip->tipText, "没有砖块可以打乱~");
        // The charge goes from 2 to 1 although nothing moved. Magnet, clear and reverse keep
        // theirs when they have nothing to work on.
        EXPECT_EQ(board->shuffleCount(), 1);
        EXPECT_FALSE(board->isProcessingElimination);
        LetTipClose();
    }
}

// ---- clear ----

TEST_F(ToolsTest, ClearWithAnEmptyBarTipsAndKeepsTheCharge) {
    SetBar("......##");
    // A loose tile on the board does not help: the clear takes tiles from the bar alone.
    MakeBrick('A');
    board->SetClearCount(1);
    board->UseClearTool();
    EXPECT_EQ(tip->tipText, "没有可以清除的砖块~");
    EXPECT_EQ(board->clearCount(), 1);
    EXPECT_FALSE(board->isProcessingElimination);
}

TEST_F(ToolsTest, ClearEmptiesBothBarsAndDropsTheTilesOneByOne) {
    const std::vector<capy::Brick*> bar = SetBar("AB.C..##");
    // SetBar's result is indexed by slot, gaps included, so C is at index 3 and index 2 stands for
    // the empty slot.
    const std::vector<capy::Brick*> taken{bar[0], bar[1], bar[3]};
    board->SetClearCount(2);
    board->UseClearTool();
    EXPECT_EQ(board->clearCount(), 1);
    EXPECT_TRUE(log.Contains("清除 3 个砖块"));
    // Both bars are emptied within the call, before the tiles are thrown back. A tile still
    // waiting for its turn no longer belongs to a slot.
    EXPECT_EQ(Logical(), "......##");
    EXPECT_EQ(Display(), "......##");
    EXPECT_TRUE(board->isProcessingElimination);
    // Drops come at 0, 0.1 and 0.2 s and the routine ends at 0.3 s. The first is part of the call
    // itself, so its tile is in play before a frame has run.
    EXPECT_TRUE(taken[0]->isClickable);
    EXPECT_FALSE(taken[1]->isClickable) << "the next tile follows 0.1 s later";
    // 0.25 s falls between the third drop at 0.2 s and the end at 0.3 s; the 0.1 s waited below
    // takes the clock to 0.35 s.
    TickSeconds(0.25);
    EXPECT_TRUE(taken[2]->isClickable) << "the third at 0.2 s";
    EXPECT_TRUE(board->isProcessingElimination) << "the last wait of 0.1 s ends the routine";
    TickSeconds(0.1);
    EXPECT_FALSE(board->isProcessingElimination);
    EXPECT_TRUE(log.Contains("=== 清除操作完成 ==="));
    for (capy::Brick* b : taken) {
        EXPECT_TRUE(b->IsInteractable());
        const glm::vec3 p = b->transform().position();
        // The drop point is random, so the test checks bounds: the height may differ from
        // itemDropHeight by heightRandomness, and x and z stay within half the spawn area. The
        // 1e-4 allows for rounding.
        EXPECT_NEAR(p.y, board->itemDropHeight, board->heightRandomness + 1e-4f);
        EXPECT_LE(std::abs(p.x), board->spawnAreaSize.x / 2 + 1e-4f);
        // The spawn area is a flat size, so its y component is the depth along the world's z axis.
        EXPECT_LE(std::abs(p.z), board->spawnAreaSize.y / 2 + 1e-4f);
        EXPECT_EQ(b->transform().localScale(), board->dropBrickScale);
    }
    EXPECT_EQ(board->GetAllActiveBricks().size(), 3u) << "cleared tiles stay live tiles";
}

TEST_F(ToolsTest, ClearDuringATapWaitsForTheTileToLandThenTakesIt) {
    SetBar("AB....##");
    capy::Brick* c = MakeBrick('C');
    // Placing enters C in logical slot 2 at once, while the display bar receives it when the
    // flight ends. The clear is pressed inside that gap.
    ASSERT_TRUE(board->TryPlaceBrick(c));
    c->DisableInteraction();
    board->SetClearCount(1);
    board->UseClearTool();
    EXPECT_EQ(Logical(), "ABC...##") << "nothing is taken while the tile flies";
    TickSeconds(1.0);
    EXPECT_EQ(Logical(), "......##");
    EXPECT_EQ(Display(), "......##") << "the landed tile did not reappear in the display bar";
    EXPECT_TRUE(c->IsInteractable());
    EXPECT_EQ(board->clearCount(), 0);
    EXPECT_FALSE(board->isProcessingElimination);
}

// A move can still be playing after the runner has finished (its routine keeps its own time); the
// clear waits for it as well, so the landed tile is taken with the others.
TEST_F(ToolsTest, ClearWaitsForAMoveThatOutlivesTheRunner) {
    SetBar("AB....##");
    capy::Brick* c = MakeBrick('C');
    c->DisableInteraction();
    // The logical bar is filled by hand and the move started directly, without TryPlaceBrick. The
    // runner then has no part in it, and its flag, asserted below, gives the clear no hint that a
    // tile is still flying.
    board->currentState->Bricks()[2] = c;
    board->StartCoroutine(board->ExecuteOperation(capy::BrickOperation(
        c, capy::BrickOperationType::Move, Anchor(2), 2, 0.0f, capy::BrickManager::MOVE_DURATION)));
    ASSERT_FALSE(board->isProcessingOperations);
    board->SetClearCount(1);
    board->UseClearTool();
    TickSeconds(1.0);
    EXPECT_EQ(Logical(), "......##");
    EXPECT_EQ(Display(), "......##");
    EXPECT_TRUE(c->IsInteractable()) << "thrown back onto the board with the others";
    EXPECT_EQ(board->clearCount(), 0);
}

// ---- reverse ----

TEST_F(ToolsTest, ReverseTurnsLooseFaceDownTilesAndIsSpentEvenWithNoneFaceDown) {
    capy::Brick* up = MakeBrick('A');
    // Two charges for the two presses: the first meets a face-up tile, the second a face-down one.
    board->SetReverseCount(2);
    board->UseReverse();
    EXPECT_EQ(board->reverseCount(), 1) << "spent although nothing was face down";
    // The count is of loose tiles, whichever side they show: the single tile here is face up and
    // is still counted.
    EXPECT_TRUE(log.Contains("=== 开始翻转操作 ===\n翻转 1 个砖块"));
    EXPECT_TRUE(log.Contains("=== 翻转操作完成 ==="));
    TickSeconds(0.6);
    EXPECT_FALSE(up->IsReversed());
    EXPECT_NEAR(up->transform().eulerAngles().z, 0.0f, 1e-3f);

    const std::vector<capy::Brick*> bar = SetBar("A.....##");
    // Turned face down while in the bar, so the last check can tell whether the tool reached
    // beyond the loose tiles.
    bar[0]->ReverseBack();
    capy::Brick* down = MakeBrick('B');
    down->ReverseBack();
    board->UseReverse();
    EXPECT_EQ(board->reverseCount(), 0);
    TickSeconds(0.6);
    EXPECT_FALSE(down->IsReversed());
    EXPECT_TRUE(bar[0]->IsReversed()) << "a tile in the bar is not loose";
}

TEST_F(ToolsTest, ReverseWithNoLooseTileTipsAndKeepsTheCharge) {
    // A single tile in the bar means no loose tile at all, and this refuses the tool. One loose
    // tile, even face up, is enough to spend the charge.
    SetBar("A.....##");
    board->SetReverseCount(1);
    board->UseReverse();
    EXPECT_EQ(tip->tipText, "没有可以翻转的砖块~");
    EXPECT_EQ(board->reverseCount(), 1);
}

// ---- the empty tool's video ----

TEST_F(ToolsTest, AToolAtZeroIsRefilledByAFinishedVideoAndUsedAtOnce) {
    struct Case {
        ToolKind kind;
        std::function<void()> use;
        const char* usedTip;
    };
    const Case cases[] = {
        {ToolKind::Magnet, [this] { board->UseMagnet(); }, "磁铁道具已使用~"},
        {ToolKind::Shuffle, [this] { board->UseShuffleTool(); }, "洗牌道具已使用~"},
        {ToolKind::Clear, [this] { board->UseClearTool(); }, "清除道具已使用~"},
        {ToolKind::Reverse, [this] { board->UseReverse(); }, "翻转道具已使用~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usedTip);
        board->ClearAllBricks();
        // The old tip has to time out and its text be wiped, so that the tip read later must come
        // from this case.
        LetTipClose();
        tip->tipText.clear();
        // One layout serves the four tools: the bar's A and two loose As give the magnet its
        // triple, the loose tiles feed the shuffle, the A in slot 0 is there to clear, and the B
        // is face down for the reverse.
        const std::vector<capy::Brick*> bar = SetBar("A.....##");
        MakeBrick('A', {0, 1, 0});
        MakeBrick('A', {2, 1, 0});
        capy::Brick* down = MakeBrick('B', {4, 1, 0});
        down->ReverseBack();
        board->SetToolCount(c.kind, 0);
        const int before = sdk->requests;
        c.use();
        EXPECT_EQ(sdk->requests, before + 1);
        EXPECT_EQ(Logical(), "A.....##") << "nothing happens before the video ends";
        EXPECT_TRUE(down->IsReversed());
        // In this one frame the video pays, the charge goes from 0 to 1, and the tool is used,
        // which takes it back to 0. The badge must end on the video sign again.
        Tick();
        EXPECT_EQ(Charge(c.kind), 0) << "the granted charge was spent by the immediate use";
        EXPECT_EQ(tip->tipText, c.usedTip);
        const int i = static_cast<int>(c.kind);
        EXPECT_EQ(badges[i].text->text(), "0");
        EXPECT_TRUE(badges[i].adImage->activeSelf());
        // Long enough for the slowest of the four, the shuffle, which is done within 1.3 s.
        TickSeconds(1.5);
        switch (c.kind) {
            case ToolKind::Magnet:
                EXPECT_EQ(Logical(), "......##");
                break;
            case ToolKind::Clear:
                EXPECT_TRUE(bar[0]->IsInteractable());
                break;
            case ToolKind::Reverse:
                EXPECT_FALSE(down->IsReversed());
                break;
            case ToolKind::Shuffle:
                EXPECT_TRUE(log.Contains("=== 洗牌操作完成 ==="));
                break;
        }
    }
}

TEST_F(ToolsTest, AVideoWhoseUseFailsKeepsTheChargeAndTheFailureTipWins) {
    // With slot 0 empty the use that follows the video must fail. The granted charge then stays
    // for later, and the tip on screen is the magnet's refusal and not the one for a used tool.
    SetBar("......##");
    board->UseMagnet();
    Tick();
    EXPECT_EQ(board->magnetCount(), 1);
    EXPECT_EQ(tip->tipText, "请先放入砖块~");
}

TEST_F(ToolsTest, AVideoFinishingAfterTheBoardIsGoneDoesNothing) {
    MakeBrick('A')->ReverseBack();
    board->UseReverse();
    EXPECT_EQ(sdk->requests, 1);
    // The board goes while its video is still pending, so the stored callback outlives the board
    // it was made for and must notice that before it touches it.
    world().DestroyImmediate(board->gameObject());
    Tick();
    EXPECT_TRUE(sdk->pending.empty()) << "the video finished";
    EXPECT_FALSE(log.Contains("=== 开始翻转操作 ==="));
    EXPECT_TRUE(tip->tipText.empty());
}

// ---- unlocking ----

TEST_F(ToolsTest, UnlockToolFollowsTheTableAndRefusesIndicesOutside) {
    struct Case {
        int toolIndex, level;
        bool unlocked;
    };
    // For each tool the rows give a level where it is locked and the next one, where it opens: 1
    // at level 2, 2 at 3, 3 at 4 and 4 at 6. These indices start at 1, unlike ToolKind's, so 0, 5
    // and -1 are refused even at level 10.
    for (const Case& c : {Case{0, 10, false}, Case{5, 10, false}, Case{-1, 10, false}, Case{1, 1, false},
                          Case{1, 2, true}, Case{2, 2, false}, Case{2, 3, true}, Case{3, 3, false},
                          Case{3, 4, true}, Case{4, 5, false}, Case{4, 6, true}}) {
        board->currentLevel = c.level;
        EXPECT_EQ(board->UnlockTool(c.toolIndex), c.unlocked)
            << "tool " << c.toolIndex << " level " << c.level;
    }
}

TEST_F(ToolsTest, ToolUnlockSwitchesItsButtonsWithTheLevel) {
    // Tool 4 opens at level 6, so at level 4 the locked button must show.
    board->currentLevel = 4;
    eng::GameObject* slot = world().CreateObject("ToolSlot4");
    eng::GameObject* btn = world().CreateObject("Btn", slot);
    eng::GameObject* locked = world().CreateObject("Locked", slot);
    capy::ToolUnlock* unlock = nullptr;
    {
        eng::BuildScope scope(world());
        unlock = slot->AddComponent<capy::ToolUnlock>();
        unlock->toolIndex = 4;
        unlock->toolBtn = btn;
        unlock->toollockBtn = locked;
    }
    Tick();
    // The test did not set this reference; the component found the board by itself.
    EXPECT_EQ(unlock->brickManager.get(), board);
    EXPECT_FALSE(btn->activeSelf());
    EXPECT_TRUE(locked->activeSelf());
    board->currentLevel = 6;
    // The test raises the event itself after writing the level. The buttons switch inside this
    // call, with no frame in between.
    board->OnCurrentLevelChange.Invoke();
    EXPECT_TRUE(btn->activeSelf());
    EXPECT_FALSE(locked->activeSelf());
    world().Destroy(slot);
    Tick();
    board->OnCurrentLevelChange.Invoke();  // the destroyed slot no longer listens
    EXPECT_EQ(board->OnCurrentLevelChange.size(), 0u);
}

// ---- pickups ----

TEST_F(ToolsTest, PickupsNeverFallOnTheFirstTwoLevels) {
    board->itemBrickTemplate = *eng::Templates::Find("Prefabs/ItemBrick");
    SetBar("A.....##");
    int offers = 0;
    center->onItemBrickClick.AddListener([&offers] { ++offers; });
    // 65 s per level is more than two pickup intervals of 30 s, so a pickup allowed on these
    // levels would have had time to fall.
    for (int level : {0, 1}) {
        board->currentLevel = level;
        TickSeconds(65.0);
        EXPECT_TRUE(Pickups().empty()) << "level index " << level;
    }
    EXPECT_EQ(offers, 0);

    board->currentLevel = 2;
    Tick();
    ASSERT_EQ(Pickups().size(), 1u) << "the overdue pickup falls on the third level's first frame";
    EXPECT_EQ(offers, 1) << "a tile in the bar opens the offer at once";
    EXPECT_EQ(center->currentItemBrick.get(), Pickups()[0]);
    EXPECT_EQ(Pickups()[0]->brickManager.get(), board);
    EXPECT_NEAR(Pickups()[0]->transform().position().y, board->itemDropHeight,
                board->heightRandomness + 1e-4f);

    // Removes the first pickup as well as the bar's tile, so the next pickup is counted from zero
    // and meets an empty bar, which opens no offer.
    board->ClearAllBricks();
    TickSeconds(29.5);
    EXPECT_TRUE(Pickups().empty());
    TickSeconds(0.6);
    EXPECT_EQ(Pickups().size(), 1u) << "the next one 30 s after the last";
    EXPECT_EQ(offers, 1) << "an empty bar opens no offer";
    // A press on the pickup opens the offer even though the bar is empty.
    Pickups()[0]->OnPointerDown({});
    EXPECT_EQ(offers, 2);
}

// A pickup falls only where nothing lies below it (clear of every tile in play and every other
// pickup), never onto a board without such a spot, and at most three lie on the board at once.
TEST_F(ToolsTest, PickupsFallOnlyWhereNoTileLiesAndAtMostThreeAtOnce) {
    board->itemBrickTemplate = *eng::Templates::Find("Prefabs/ItemBrick");
    std::vector<capy::Brick*> tiles;
    for (float x = -5.0f; x <= 0.5f; x += 1.0f)  // the left half of the 10 x 6 rectangle is covered
        for (float z = -3.0f; z <= 3.0f; z += 1.0f) tiles.push_back(MakeBrick('A', {x, 0.0f, z}));
    std::vector<capy::ItemBrick*> dropped;
    // Five tries against a limit of three: the last two must return null, and the condition keeps
    // those nulls out of the list.
    for (int i = 0; i < 5; ++i)
        if (capy::ItemBrick* item = board->DropItemBrick()) dropped.push_back(item);
    ASSERT_EQ(dropped.size(), static_cast<size_t>(capy::BrickManager::kMaxPickupsOnBoard));
    EXPECT_EQ(Pickups().size(), dropped.size());
    auto apart = [](const eng::GameObject* a, const eng::GameObject* b) {
        // Distance is measured on the ground plane. Pickups start high above the tiles, so
        // including the height would make one directly over a tile look far away.
        const glm::vec3 d = a->transform().position() - b->transform().position();
        return glm::length(glm::vec2(d.x, d.z));
    };
    for (size_t i = 0; i < dropped.size(); ++i) {
        for (capy::Brick* t : tiles)
            EXPECT_GE(apart(dropped[i]->gameObject(), t->gameObject()), capy::BrickManager::kPickupClearance);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(apart(dropped[i]->gameObject(), dropped[j]->gameObject()),
                      capy::BrickManager::kPickupClearance);
    }
    board->GetTool(dropped[0]);
    EXPECT_NE(board->DropItemBrick(), nullptr) << "a collected pickup makes room for the next";

    // This takes the pickups off the board too. The null below then comes from the lack of a clear
    // spot and not from the limit of three.
    board->ClearAllBricks();
    for (float x = -5.0f; x <= 5.0f; x += 1.0f)  // now all of it
        for (float z = -3.0f; z <= 3.0f; z += 1.0f) MakeBrick('B', {x, 0.0f, z});
    EXPECT_EQ(board->DropItemBrick(), nullptr) << "every spot would bury a tile";
    EXPECT_TRUE(Pickups().empty());
}

TEST_F(ToolsTest, APickupLooksLikeAGiftNotABareBox) {
    capy::ItemBrick* item = board->DropItemBrick();
    // Without a template the drop returns null and does not fail, so callers must expect a null
    // pickup.
    ASSERT_EQ(item, nullptr) << "no template set yet";
    board->itemBrickTemplate = *eng::Templates::Find("Prefabs/ItemBrick");
    item = board->DropItemBrick();
    ASSERT_NE(item, nullptr);
    const auto* box = item->gameObject()->GetComponentInChildren<eng::BoxRenderer>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->topSprite, nullptr);
    EXPECT_EQ(box->topSprite->name, "Bricks/pickup");
}

// Pickups fall with the level's clock: none while it is paused, and none once the level is over.
TEST_F(ToolsTest, NoPickupFallsWhileTheLevelIsPausedOrOver) {
    board->itemBrickTemplate = *eng::Templates::Find("Prefabs/ItemBrick");
    board->currentLevel = 2;
    // 20 s of play, then 40 s paused, then 9 s make 29 s on the level's clock, and the last 2 s
    // carry it past 30. If the pause counted, a pickup would already have fallen during it.
    TickSeconds(20.0);
    center->PauseGame();
    TickSeconds(40.0);
    EXPECT_TRUE(Pickups().empty()) << "paused";
    center->ResumeGame();
    TickSeconds(9.0);
    EXPECT_TRUE(Pickups().empty()) << "20 s of play so far, 29 s now";
    TickSeconds(2.0);
    EXPECT_EQ(Pickups().size(), 1u) << "30 s of play";
    center->GameOver();
    // More than three intervals of 30 s, so a clock still running after the end would show as
    // further pickups.
    TickSeconds(95.0);
    EXPECT_EQ(Pickups().size(), 1u) << "the level is over";
}

TEST_F(ToolsTest, GetToolDrawsFromTheLevelsPoolAndConsumesThePickup) {
    board->itemBrickTemplate = *eng::Templates::Find("Prefabs/ItemBrick");
    struct Case {
        int level;
        std::set<int> pool;
    };
    // The pool numbers are ToolKind values. At level 1 the pool is empty: the pickup is still
    // consumed but grants nothing.
    for (const Case& c : {Case{1, {}}, Case{2, {0}}, Case{3, {0, 1}}, Case{4, {0, 1, 2}},
                          Case{5, {0, 1, 2, 3}}, Case{9, {0, 1, 2, 3}}}) {
        SCOPED_TRACE(c.level);
        board->currentLevel = c.level;
        std::set<int> granted;
        // With four equally likely tools, 40 draws miss a given one with a chance of 0.75^40,
        // about 0.00001, so the set gathered should equal the pool.
        for (int draw = 0; draw < 40; ++draw) {
            // Zeroed before each draw, so a charge of 1 afterwards was granted by this pickup and
            // no tool is at its limit.
            for (int k = 0; k < 4; ++k) board->SetToolCount(static_cast<ToolKind>(k), 0);
            capy::ItemBrick* item = board->DropItemBrick();
            ASSERT_NE(item, nullptr);
            board->GetTool(item);
            Tick();
            EXPECT_TRUE(Pickups().empty());
            for (int k = 0; k < 4; ++k) {
                if (Charge(static_cast<ToolKind>(k)) == 1) granted.insert(k);
            }
        }
        EXPECT_EQ(granted, c.pool);
    }
    EXPECT_TRUE(log.Contains("获得翻转道具"));
}

TEST_F(ToolsTest, APickupForAFullToolIsStillConsumed) {
    board->itemBrickTemplate = *eng::Templates::Find("Prefabs/ItemBrick");
    board->currentLevel = 2;  // magnet only
    // The magnet is the pool's only tool and already holds the maximum of 2, so the grant is
    // logged but adds nothing.
    board->SetMagnetCount(2);
    board->GetTool(board->DropItemBrick());
    Tick();
    EXPECT_EQ(board->magnetCount(), 2);
    EXPECT_EQ(badges[0].text->text(), "2");
    EXPECT_TRUE(log.Contains("获得磁铁道具"));
    EXPECT_TRUE(Pickups().empty());
}

// Charges banked in the store (a pickup's video that ended after its board was gone) go to the next
// board at start-up, each tool up to 2 on top of its initial charge; what does not fit stays banked,
// and a key that holds no charge is dropped. One commit.
TEST_F(ToolsTest, ANewBoardTakesTheBankedChargesThatFit) {
    auto& store = world().AddSystem<eng::KeyValueStore>(tempDir() / "prefs.db");
    struct Case {
        ToolKind kind;
        int initial;
        std::optional<int> banked;  // nullopt: no key
        int charge;                 // on the board after start-up
        std::optional<int> left;    // in the store file after start-up
    };
    // The magnet has room for 2 - 1 = 1 of its 3 banked charges, so 2 stay. The shuffle is full
    // and its 1 stays. The clear's -2 is no valid count, so its key is removed and the charge
    // stays 0.
    const Case cases[] = {
        {ToolKind::Magnet, 1, 3, 2, 2},
        {ToolKind::Shuffle, 2, 1, 2, 1},
        {ToolKind::Clear, 0, -2, 0, std::nullopt},
        {ToolKind::Reverse, 0, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases)
        if (c.banked) store.SetInt(capy::BankedToolChargeKey(c.kind), *c.banked);
    ASSERT_TRUE(store.Save());

    auto* next = world().CreateObject("NextBoard")->AddComponent<capy::BrickManager>();
    // The initial counts are set before the first Tick, because start-up works out the room for
    // banked charges from them.
    next->initialMagnetCount = cases[0].initial;
    next->initialShuffleCount = cases[1].initial;
    next->initialClearCount = cases[2].initial;
    next->initialReverseCount = cases[3].initial;
    Tick();
    // A second store opened on the same file sees what the board committed, not values that exist
    // only in the first store's memory.
    eng::KeyValueStore file(tempDir() / "prefs.db");
    for (const Case& c : cases) {
        SCOPED_TRACE(capy::ToolName(c.kind));
        EXPECT_EQ(next->ToolCount(c.kind), c.charge);
        const char* key = capy::BankedToolChargeKey(c.kind);
        EXPECT_EQ(file.HasKey(key), c.left.has_value());
        // -100 stands for a missing key on both sides and is not used as a banked amount, so a
        // dropped key cannot pass for a stored number.
        EXPECT_EQ(file.GetInt(key, -100), c.left.value_or(-100));
    }
    EXPECT_TRUE(log.Contains("[BrickManager] 发放存档中的磁铁道具 1 个"));
    EXPECT_FALSE(log.Contains("发放存档中的洗牌道具"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[BrickManager] 存档中的清除道具数量无效 (-2)，已清除"));
}

// Without a store there is nowhere to keep a charge: the bank says so and a board starts as usual.
TEST_F(ToolsTest, WithoutAStoreNothingIsBanked) {
    EXPECT_FALSE(capy::BankToolCharge(ToolKind::Magnet));
    auto* next = world().CreateObject("NextBoard")->AddComponent<capy::BrickManager>();
    next->initialMagnetCount = 1;
    Tick();
    EXPECT_EQ(next->magnetCount(), 1);
}

TEST_F(ToolsTest, ReSetItemBrickReplacesTheDeclinedPickup) {
    board->itemBrickTemplate = *eng::Templates::Find("Prefabs/ItemBrick");
    capy::ItemBrick* declined = board->DropItemBrick();
    // The reference empties when its pickup is destroyed, which tells a real replacement from the
    // old pickup left in place.
    eng::Ref<capy::ItemBrick> ref(declined);
    board->ReSetItemBrick(declined);
    Tick();
    EXPECT_FALSE(ref);
    ASSERT_EQ(Pickups().size(), 1u);
    // Null is accepted by both calls and changes nothing: no replacement falls and the pickup on
    // the board is not consumed.
    board->ReSetItemBrick(nullptr);
    board->GetTool(nullptr);
    Tick();
    EXPECT_EQ(Pickups().size(), 1u);
}

// ---- restart in the middle of a tool ----

TEST_F(ToolsTest, ARestartDuringAShuffleOrADropLeavesBothToolsUsable) {
    for (bool duringShuffle : {true, false}) {
        SCOPED_TRACE(duringShuffle ? "shuffle" : "drop");
        board->ClearAllBricks();
        if (duringShuffle) {
            for (int i = 0; i < 4; ++i) MakeBrick('A', {1.0f * i, 1, 0});
            board->SetShuffleCount(1);
            board->UseShuffleTool();
        } else {
            SetBar("ABC...##");
            board->SetClearCount(1);
            board->UseClearTool();
        }
        // 0.05 s is well inside both routines: the shuffle is still lifting, and the clear of
        // three tiles has dropped its first and waits for the second.
        TickSeconds(0.05);
        ASSERT_TRUE(board->isProcessingElimination);
        board->RestartGame();
        EXPECT_FALSE(board->isProcessingElimination) << "nothing of the cut-off tool holds up the new deal";
        Tick();

        std::vector<capy::Brick*> fresh;
        for (int i = 0; i < 3; ++i) fresh.push_back(MakeBrick('B', {2.0f * i, 1, 0}));
        // The tools are used again after the restart because a processing flag left set would make
        // the shuffle ignore the press and keep its charge.
        board->SetShuffleCount(1);
        board->UseShuffleTool();
        EXPECT_EQ(board->shuffleCount(), 0);
        EXPECT_TRUE(fresh[0]->isMoving);
        TickSeconds(1.3);
        EXPECT_FALSE(board->isProcessingElimination);

        SetBar("C.....##");
        board->SetClearCount(1);
        board->UseClearTool();
        EXPECT_EQ(board->clearCount(), 0);
        EXPECT_EQ(Logical(), "......##");
        // For a single tile the clear drops it at once and ends after one wait of 0.1 s, so 0.2 s
        // is enough.
        TickSeconds(0.2);
        EXPECT_FALSE(board->isProcessingElimination);
    }
}

TEST_F(ToolsTest, ARestartDuringTheClearsWaitForTheBarAlsoLetsGo) {
    SetBar("AB....##");
    capy::Brick* c = MakeBrick('C');
    ASSERT_TRUE(board->TryPlaceBrick(c));
    board->SetClearCount(2);
    board->UseClearTool();
    // The flag is already set while the clear waits for C to land, before a tile has been taken,
    // so a restart has to release this phase as well.
    ASSERT_TRUE(board->isProcessingElimination);
    board->RestartGame();
    SetBar("D.....##");
    board->UseClearTool();
    EXPECT_EQ(Logical(), "......##");
    // Two presses cost one charge in all, 2 down to 1: the clear that the restart cut short took
    // no tile and leaves its charge for the second press.
    EXPECT_EQ(board->clearCount(), 1);
}

}  // namespace
}  // namespace capytest
