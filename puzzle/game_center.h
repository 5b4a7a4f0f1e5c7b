#pragma once
// GameCenter: the level controller of the puzzle scene, reached through Instance(). The board tells
// it of defeat through GameOver.
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace capy {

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
};

}  // namespace capy
