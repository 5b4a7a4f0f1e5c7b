/*
 * Builds a small puzzle board for tests and translates its slot bar to and from text, one
 * character per slot: a letter for a brick, "#" for a locked slot, "." for an empty one. The
 * constructor wires the board and ticks once so that it has read its slots. After that SetBar
 * writes a bar into both the logical state and the displayed arrays, while Logical and Display
 * read them back separately, so a test can see where the two differ.
 */
#include "tests/puzzle/board_fixture.h"

namespace capytest {

namespace {

capy::UIBaseSample* MakePanel(eng::World& w, const char* name) {
    eng::GameObject* o = w.CreateObject(name);
    auto* panel = o->AddComponent<capy::UIBaseSample>();
    o->SetActive(false);
    return panel;
}

}  // namespace

BoardTest::BoardTest() {
    eng::World& w = world();
    center = w.CreateObject("GameCenter")->AddComponent<capy::GameCenter>();
    center->onGameOver.AddListener([this] { ++gameOvers; });
    audio = w.CreateObject("AudioManager")->AddComponent<capy::AudioManager>();
    losePanel = MakePanel(w, "EndUI_lose");
    tipPanel = MakePanel(w, "TipPanel");
    rewardTip = MakePanel(w, "RewardTip");
    tip = tipPanel->gameObject()->AddComponent<capy::TipUI>();
    tip->uiBase = tipPanel;

    eng::GameObject* boardObject = w.CreateObject("BrickManager");
    bricksParent = w.CreateObject("Bricks");
    {
        // Holds back the board's first-active call until the panels and all the slots are
        // assigned.
        eng::BuildScope scope(w);
        board = boardObject->AddComponent<capy::BrickManager>();
        board->bricksParent = bricksParent;
        board->EndUI_lose = losePanel;
        board->tipUI = tip;
        board->rewardTipUI = rewardTip;
        for (int i = 0; i < capy::kSlotCount; ++i) {
            eng::GameObject* anchor = w.CreateObject("Slot" + std::to_string(i));
            anchor->transform().SetPosition(Anchor(i));
            auto* slot = anchor->AddComponent<capy::EliminatePosition>();
            slot->positionIndex = i;
            // Slots from index 6 on start out locked.
            slot->isBlockedInspector = i >= 6;
            slots.push_back(slot);
            board->eliminatePositions[i] = anchor;
        }
    }
    Tick();  // first-active calls: the board reads its slots, the level controller takes Instance
}

// The letter becomes the index by its place in the alphabet: 'A' gives "001", 'C' gives "003" and
// 'J' gives "0010". BarText reads the number back, so the extra digit does no harm there.
capy::Brick* BoardTest::MakeBrick(char letter, glm::vec3 at) {
    eng::GameObject* o = world().CreateObject(std::string("Brick") + letter, bricksParent);
    o->transform().SetPosition(at);
    auto* b = o->AddComponent<capy::Brick>();
    b->index = "00" + std::to_string(letter - 'A' + 1);
    board->AddBrickToList(b);
    return b;
}

// The text needs at least kSlotCount characters. The result has one entry per slot, null where no
// brick was made.
std::vector<capy::Brick*> BoardTest::SetBar(const std::string& bar) {
    std::vector<capy::Brick*> out(capy::kSlotCount, nullptr);
    for (int i = 0; i < capy::kSlotCount; ++i) {
        const char c = bar[i];
        const bool locked = c == '#';
        board->blockedPositions[i] = locked;
        board->currentState->BlockedPositions()[i] = locked;
        slots[i]->SetBlockedState(locked);
        // Both arrays are emptied first, so a slot given as "." or "#" keeps no brick from an
        // earlier bar.
        board->eliminateAreaBricks[i].reset();
        board->currentState->Bricks()[i].reset();
        if (c >= 'A' && c <= 'Z') {
            capy::Brick* b = MakeBrick(c, Anchor(i));
            b->DisableInteraction();
            board->eliminateAreaBricks[i] = b;
            board->currentState->Bricks()[i] = b;
            out[i] = b;
        }
    }
    return out;
}

std::string BoardTest::BarText(const capy::EliminateAreaState::BrickArray& bricks,
                               const capy::EliminateAreaState::BlockedArray& blocked) {
    std::string s;
    for (int i = 0; i < capy::kSlotCount; ++i) {
        const capy::Brick* b = bricks[i].get();
        // A lock wins over a brick in the same slot. Index "003" reads as 3 and gives 'C'.
        s += blocked[i] ? '#' : b ? static_cast<char>('A' + std::stoi(b->index) - 1) : '.';
    }
    return s;
}

std::string BoardTest::Logical() const {
    return BarText(board->currentState->Bricks(), board->currentState->BlockedPositions());
}

std::string BoardTest::Display() const { return BarText(board->eliminateAreaBricks, board->blockedPositions); }

int BoardTest::EffectCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : audio->effectRequests()) n += e.name == name ? 1 : 0;
    return n;
}

// Stops at the first frame that reaches the time; the small tolerance keeps rounding in the summed
// frame times from costing an extra frame.
void BoardTest::AdvanceTo(double gameTime) {
    while (world().time().time + 1e-9 < gameTime) Tick();
}

}  // namespace capytest
