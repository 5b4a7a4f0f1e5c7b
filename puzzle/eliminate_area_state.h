#pragma once
// EliminateAreaState: one slot bar as plain data (8 slots, 0 is the one tiles close up towards) and
// the pure rules on it: placement scans, finding triples, removing them and closing the gaps.
// It refers to tiles without owning them; a destroyed tile reads as an empty slot everywhere.
#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace capy {

class Brick;
class EliminatePosition;

using BrickRef = eng::Ref<Brick>;

inline constexpr int kSlotCount = 8;

// One triple found in a bar: the slot of its first tile, and its three tiles in slot order.
using Elimination = std::pair<int, std::array<BrickRef, 3>>;

// One close-up move: the tile goes from slot `from` to slot `to` (always towards slot 0).
struct RearrangeMove {
    BrickRef brick;
    int from = 0;
    int to = 0;
};

class EliminateAreaState {
public:
    using BrickArray = std::array<BrickRef, kSlotCount>;
    using BlockedArray = std::array<bool, kSlotCount>;

    // An empty bar, no slot blocked.
    EliminateAreaState() = default;
    // A copy with its own arrays holding the same tile references and flags.
    EliminateAreaState(const EliminateAreaState& other) = default;
    EliminateAreaState& operator=(const EliminateAreaState& other) = default;

    BrickArray& Bricks() { return bricks_; }
    const BrickArray& Bricks() const { return bricks_; }
    BlockedArray& BlockedPositions() { return blockedPositions_; }
    const BlockedArray& BlockedPositions() const { return blockedPositions_; }

    // Copies each present component's designer lock flag into this bar.
    void UpdateBlockedPositions(std::span<const eng::Ref<EliminatePosition>> components);
    // Lowest slot that is open and empty, or -1.
    int GetFirstEmptyPosition() const;
    // Highest open slot holding a tile of type `brickIndex`, or -1.
    int GetLastSameTypePosition(const std::string& brickIndex) const;
    // The triples to eliminate: per type with three or more tiles, its first three, types ordered by
    // the slot of their first tile.
    std::vector<Elimination> CheckElimination() const;
    // Empties the slots of every listed tile (by identity).
    void PerformElimination(const std::vector<Elimination>& eliminations);
    // Closes the gaps towards slot 0, jumping over blocked slots; returns the moves in source order.
    std::vector<RearrangeMove> PerformRearrange();
    // Slot holding this very tile, lowest first, or -1.
    int FindSlotOf(const Brick* brick) const;

private:
    BrickArray bricks_{};
    BlockedArray blockedPositions_{};
};

}  // namespace capy
