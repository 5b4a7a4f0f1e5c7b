#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "puzzle/brick_manager.h"
#include "puzzle/eliminate_position.h"

namespace capy {

void BrickManager::InitializeEliminatePositions() {
    eng::Log::Info("=== 初始化封锁状态 ===");
    for (int i = 0; i < kSlotCount; ++i) {
        eng::GameObject* anchor = eliminatePositions[i].get();
        if (!anchor) continue;
        EliminatePosition* component = anchor->GetComponent<EliminatePosition>();
        eliminatePositionComponents[i] = component;
        const bool blocked = component && component->isBlockedInspector;
        blockedPositions[i] = blocked;
        if (currentState) currentState->UpdateBlockedPositions(eliminatePositionComponents);
        eng::Log::Info("位置 " + std::to_string(i) + ": " + (blocked ? "已封锁" : "未封锁"));
    }
}

}  // namespace capy
