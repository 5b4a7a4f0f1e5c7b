/*
 * Each scan walks the eight slots and tests the tile reference itself, so a destroyed tile drops
 * out without any bookkeeping. CheckElimination only reports triples and changes nothing;
 * PerformElimination empties the slots it is given, and PerformRearrange then closes the gaps that
 * leaves. The tile array and the lock flags are the only state, and callers can also write both
 * through the accessors.
 */
#include "puzzle/eliminate_area_state.h"

#include <algorithm>

#include "puzzle/brick.h"
#include "puzzle/eliminate_position.h"

namespace capy {

// A null component leaves its slot's flag as it was, and so does a list shorter than the bar for
// the slots past its end.
void EliminateAreaState::UpdateBlockedPositions(std::span<const eng::Ref<EliminatePosition>> components) {
    const size_t n = std::min<size_t>(kSlotCount, components.size());
    for (size_t i = 0; i < n; ++i) {
        if (const EliminatePosition* c = components[i].get()) blockedPositions_[i] = c->isBlockedInspector;
    }
}

int EliminateAreaState::GetFirstEmptyPosition() const {
    for (int i = 0; i < kSlotCount; ++i) {
        if (!blockedPositions_[i] && !bricks_[i]) return i;
    }
    return -1;
}

int EliminateAreaState::GetLastSameTypePosition(const std::string& brickIndex) const {
    for (int i = kSlotCount - 1; i >= 0; --i) {
        if (blockedPositions_[i]) continue;
        const Brick* b = bricks_[i].get();
        if (b && b->index == brickIndex) return i;
    }
    return -1;
}

std::vector<Elimination> EliminateAreaState::CheckElimination() const {
    // Groups in order of their first tile; at most 8 tiles, so a flat scan beats a map.
    struct Group {
        const std::string* type;
        int firstSlot;
        std::array<BrickRef, 3> tiles;
        int count;
    };
    std::array<Group, kSlotCount> groups{};
    int groupCount = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        Brick* b = bricks_[i].get();
        if (!b) continue;
        Group* g = nullptr;
        for (int k = 0; k < groupCount; ++k) {
            if (*groups[k].type == b->index) {
                g = &groups[k];
                break;
            }
        }
        if (!g) {
            g = &groups[groupCount++];
            g->type = &b->index;
            g->firstSlot = i;
            g->count = 0;
        }
        // Tiles past the third are counted but not stored: in A B A A B A, type A reaches 4 and
        // yields slots 0, 2 and 3, while B stops at 2 and yields nothing.
        if (g->count < 3) g->tiles[g->count] = bricks_[i];
        ++g->count;
    }
    std::vector<Elimination> result;
    for (int k = 0; k < groupCount; ++k) {
        if (groups[k].count > 2) result.emplace_back(groups[k].firstSlot, groups[k].tiles);
    }
    return result;
}

void EliminateAreaState::PerformElimination(const std::vector<Elimination>& eliminations) {
    for (const auto& [slot, tiles] : eliminations) {
        for (const BrickRef& tile : tiles) {
            // The lookup goes by identity, so a tile that has moved since the check is still
            // found; one that is destroyed or listed twice gives -1 and is skipped.
            const int at = FindSlotOf(tile.get());
            if (at >= 0) bricks_[at].reset();
        }
    }
}

// `t` is the next slot to fill. With slot 1 blocked and tiles in 0, 3 and 4, the first stays, 3
// moves to 2 and 4 moves to 3.
std::vector<RearrangeMove> EliminateAreaState::PerformRearrange() {
    std::vector<RearrangeMove> moves;
    int t = 0;
    for (int j = 0; j < kSlotCount; ++j) {
        if (!bricks_[j]) continue;
        while (t < kSlotCount && blockedPositions_[t]) ++t;
        if (j > t) {
            moves.push_back({bricks_[j], j, t});
            bricks_[t] = bricks_[j];
            bricks_[j].reset();
            ++t;
        } else {
            t = j + 1;
        }
    }
    return moves;
}

int EliminateAreaState::FindSlotOf(const Brick* brick) const {
    // Without this test a null tile would match the first empty slot.
    if (!brick) return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        if (bricks_[i].get() == brick) return i;
    }
    return -1;
}

}  // namespace capy
