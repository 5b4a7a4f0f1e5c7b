#pragma once
// ToolUnlock: switches one tool slot between its usable button and its locked look as the level
// changes (BrickManager::UnlockTool).
#include <array>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"

namespace eng {
class GameObject;
}

namespace capy {

class BrickManager;

// The unlock table: tool n (1..4, magnet, shuffle, clear, reverse) is unlocked while the board's
// level index (BrickManager::currentLevel, 0-based) is above entry n-1.
inline constexpr std::array<int, 4> kToolUnlockLevels{1, 2, 3, 5};
// The first level number, as the player counts them (1-based), on which tool `toolIndex` is usable.
constexpr int ToolFirstLevel(int toolIndex) {
    return kToolUnlockLevels[static_cast<size_t>(toolIndex - 1)] + 2;
}

class ToolUnlock : public eng::Component {
  public:
    eng::Ref<eng::GameObject> toolBtn;      // the usable button
    eng::Ref<eng::GameObject> toollockBtn;  // the locked look
    int toolIndex = 1;                      // 1..4: the tool's entry in the unlock table
    eng::Ref<BrickManager> brickManager;    // the board of the scene

    // Finds the board of the scene (unless one was given).
    void Awake() override;
    // Follows the board's level changes from now on, and shows the current state once.
    void Start() override;
    void OnDestroy() override;
    // The button when the tool is unlocked on the board's level, else the locked look.
    void Refresh();

  private:
    eng::Ref<BrickManager> listenedBoard_;
    eng::ListenerId listener_ = 0;
};

}  // namespace capy
