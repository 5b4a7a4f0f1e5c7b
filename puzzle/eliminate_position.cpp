/*
 * Keeps one slot's two lock flags, its indicator objects and its flashing in step by sending lock
 * changes through SetBlockedState, while a press only forwards a request to the board.
 */
#include "puzzle/eliminate_position.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/brick_manager.h"

namespace capy {

void EliminatePosition::Start() {
    if (!brickManager) brickManager = world().FindObjectOfType<BrickManager>();
    if (!brickManager) {
        eng::Log::Error("未找到BrickManager！");
        return;
    }
    // The designer flag is the source here; SetBlockedState then writes both flags, so IsBlocked,
    // which reads the designer one, stays right after an unlock.
    isBlocked = isBlockedInspector;
    SetBlockedState(isBlocked);
    SetFlashState(false);
}

void EliminatePosition::OnPointerDown(const eng::PointerEventData&) {
    if (!isBlocked) return;
    BrickManager* board = brickManager.get();
    // The request carries no slot index, so the board is not told which slot was pressed.
    if (board && !board->PressesHeld()) board->UnlockPosition();
}

void EliminatePosition::SetBlockedState(bool blocked) {
    isBlocked = blocked;
    isBlockedInspector = blocked;
    if (addObject) addObject->SetActive(blocked);
    if (adObject) adObject->SetActive(blocked);
    if (blocked && isFlashing) SetFlashState(false);
}

void EliminatePosition::SetFlashState(bool shouldFlash) {
    isFlashing = shouldFlash;
    if (flashObject) flashObject->SetActive(shouldFlash);
}

}  // namespace capy
