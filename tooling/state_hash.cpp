/*
 * Folds the game's state into one running 64-bit value whose result depends on the order of what
 * is fed in. GameStateHash starts with the scene and the saved progress, then passes the same Fnv
 * to HashPuzzle if there is a puzzle scene, and that uses HashBar for the slot bars. Absent
 * objects are skipped. Adding or reordering a field changes the results, so hashes recorded
 * earlier no longer compare.
 */
#include "tooling/state_hash.h"

#include <cmath>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"
#include "game/puzzle_scene.h"
#include "progress/data_manager.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/game_center.h"
#include "puzzle/item_brick.h"

namespace capy {

namespace {

class Fnv {
  public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        // The byte is mixed in before the multiplication, and the product wraps modulo 2^64 as
        // FNV-1a requires.
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Text(std::string_view s) {
        // The length goes first so that "ab" then "c" hashes differently from "a" then "bc".
        Int(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // Millimetres (or milliseconds): what a replay must reproduce, not the last bits of a float.
    void Milli(float v) { Int(std::isfinite(v) ? std::llround(static_cast<double>(v) * 1000.0) : -1); }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

void HashBar(Fnv& h, const std::array<BrickRef, kSlotCount>& bricks,
             const std::array<bool, kSlotCount>& locked) {
    for (size_t i = 0; i < kSlotCount; ++i) {
        const Brick* b = bricks[i].get();
        // A locked slot hashes as "#" whatever it holds, and an empty one as a text of length 0,
        // so a brick's position in the bar counts too.
        h.Text(locked[i] ? "#" : b ? std::string_view(b->index) : std::string_view());
    }
}

void HashPuzzle(Fnv& h, const PuzzleScene& scene) {
    h.Text(RunResultName(scene.result()));
    if (const GameCenter* center = scene.gameCenter.get()) {
        h.Milli(center->GetCurrentTime());
        h.Int(center->IsGameRunning() ? 1 : 0);
    }
    const BrickManager* board = scene.brickManager.get();
    if (!board) return;
    h.Int(board->currentLevel);
    if (board->currentState)
        HashBar(h, board->currentState->Bricks(), board->currentState->BlockedPositions());
    HashBar(h, board->eliminateAreaBricks, board->blockedPositions);
    for (ToolKind kind : {ToolKind::Magnet, ToolKind::Shuffle, ToolKind::Clear, ToolKind::Reverse})
        h.Int(board->ToolCount(kind));
    for (const Brick* b : board->GetAllActiveBricks()) {
        h.Text(b->index);
        const glm::vec3 p = b->transform().position();
        h.Milli(p.x);
        h.Milli(p.y);
        h.Milli(p.z);
    }
    if (const eng::GameObject* parent = board->bricksParent.get()) {
        for (const ItemBrick* item : parent->GetComponentsInChildren<ItemBrick>()) {
            const glm::vec3 p = item->transform().position();
            h.Milli(p.x);
            h.Milli(p.y);
            h.Milli(p.z);
        }
    }
}

}  // namespace

uint64_t GameStateHash(eng::World& world) {
    Fnv h;
    h.Int(world.activeSceneIndex());
    if (const DataManager* data = DataManager::Instance()) {
        h.Int(data->GetPower());
        h.Int(data->GetTickets());
        h.Int(data->GetCurrentLevel());
        for (const std::string& id : data->GetAllCapybaras()) h.Text(id);
    }
    // The default of -1 keeps a missing key apart from a stored 0.
    if (const auto* store = world.GetSystem<eng::KeyValueStore>()) h.Int(store->GetInt("CurrentPower", -1));
    if (const PuzzleScene* scene = world.FindObjectOfType<PuzzleScene>()) HashPuzzle(h, *scene);
    return h.value();
}

}  // namespace capy
