#include "puzzle/brick_manager.h"

namespace capy {

void BrickManager::Start() {
    currentState.emplace();
    InitializeEliminatePositions();
}

}  // namespace capy
