#pragma once
// ToolUnlock: switches one tool slot between its usable button and its locked look as the level
// changes (BrickManager::UnlockTool).
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"

namespace eng {
class GameObject;
}

namespace capy {

class BrickManager;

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
