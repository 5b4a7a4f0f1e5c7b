/*
 * Keeps the slots' lock flags, which live both in blockedPositions for the displayed bar and in
 * currentState for planning. Both must change together, or a tap would be planned against other
 * locks than the ones shown.
 */
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick_manager.h"
#include "puzzle/eliminate_position.h"

namespace capy {

void BrickManager::InitializeEliminatePositions() {
    eng::Log::Info("=== 初始化封锁状态 ===");
    for (int i = 0; i < kSlotCount; ++i) {
        eng::GameObject* anchor = eliminatePositions[i].get();
        if (!anchor) continue;
        // A slot without this component counts as unlocked.
        EliminatePosition* component = anchor->GetComponent<EliminatePosition>();
        eliminatePositionComponents[i] = component;
        const bool blocked = component && component->isBlockedInspector;
        blockedPositions[i] = blocked;
        if (currentState) currentState->UpdateBlockedPositions(eliminatePositionComponents);
        eng::Log::Info("位置 " + std::to_string(i) + ": " + (blocked ? "已封锁" : "未封锁"));
    }
}

void BrickManager::SetPositionBlocked(int position, bool blocked) {
    if (position < 0 || position >= kSlotCount) return;
    blockedPositions[position] = blocked;
    if (currentState) currentState->BlockedPositions()[position] = blocked;
    eng::Log::Info("位置 " + std::to_string(position) + " 的封锁状态更新为: " + (blocked ? "True" : "False"));
    if (EliminatePosition* slot = eliminatePositionComponents[position].get()) slot->SetBlockedState(blocked);
    // Comes last because it counts free slots from the flags just written.
    UpdatePositionStates();
}

void BrickManager::UnlockPosition() {
    // The slot stays locked while the video plays; only a finished video opens one.
    eng::Ref<BrickManager> self(this);
    ORN::ADFrame::ADMgr::Instance()->ShowReward([self] {
        BrickManager* board = self.get();
        if (!board || board->nextUnlockPosition > 7) return;
        board->SetPositionBlocked(board->nextUnlockPosition, false);
        // The index stops at 7: after slot 6 comes 7, and further videos unlock 7 again.
        board->nextUnlockPosition = std::min(board->nextUnlockPosition + 1, 7);
    });
}

}  // namespace capy
