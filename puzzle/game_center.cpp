#include "puzzle/game_center.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "puzzle/item_brick.h"

namespace capy {

namespace {
eng::Ref<GameCenter> gInstance;
}

GameCenter* GameCenter::Instance() { return gInstance.get(); }

void GameCenter::Start() {
    if (gInstance && gInstance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    gInstance = this;
    isGameRunning = true;
}

void GameCenter::OnDestroy() {
    if (gInstance.get() == this) gInstance.reset();
}

void GameCenter::ShowGetToolUI(ItemBrick* itemBrick) {
    currentItemBrick = itemBrick;
    onItemBrickClick.Invoke();
}

void GameCenter::UpdateBrickToolImage(std::shared_ptr<eng::Sprite>) {}

void GameCenter::GameOver() {
    isGameRunning = false;
    onGameOver.Invoke();
}

}  // namespace capy
