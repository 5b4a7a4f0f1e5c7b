/*
 * Counts bar slots that are neither locked nor displaying a tile, planned eliminations excluded.
 */
#include "puzzle/brick_manager.h"

namespace capy {

int BrickManager::GetAvailablePositionsCount() const {
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!blockedPositions[i] && !eliminateAreaBricks[i]) ++count;
    }
    return count;
}

}  // namespace capy
