#pragma once
// GameCenter: the level controller of the puzzle scene, reached through Instance(). The board tells
// it of defeat through GameOver.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace capy {

class ItemBrick;

class GameCenter : public eng::Component {
public:
    bool isGameRunning = false;
    eng::EventList<> onGameOver;

    // The live level controller, or nullptr.
    static GameCenter* Instance();

    void Start() override;
    void OnDestroy() override;

    // Stops the level clock and fires onGameOver (victory and defeat).
    void GameOver();
    bool IsGameRunning() const { return isGameRunning; }

    // ---- tool pickups ----
    eng::EventList<> onItemBrickClick;    // the scene opens the tool offer
    eng::Ref<ItemBrick> currentItemBrick;  // the pickup whose tool is on offer
    // Remembers the pickup and fires onItemBrickClick.
    void ShowGetToolUI(ItemBrick* itemBrick);
    // Shows `sprite` as the offered tool's picture (no-op until the scene gives an image).
    void UpdateBrickToolImage(std::shared_ptr<eng::Sprite> sprite);
};

}  // namespace capy
