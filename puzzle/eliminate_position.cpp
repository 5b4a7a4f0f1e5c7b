#include "puzzle/eliminate_position.h"

#include "engine/core/game_object.h"

namespace capy {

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
