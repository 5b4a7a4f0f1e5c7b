/*
 * Keeps one tool slot in step with the board's level: Awake settles which board, Start subscribes
 * Refresh to its level changes, and OnDestroy unsubscribes.
 */
#include "puzzle/tool_unlock.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/brick_manager.h"

namespace capy {

void ToolUnlock::Awake() {
    if (!brickManager) brickManager = world().FindObjectOfType<BrickManager>();
}

void ToolUnlock::Start() {
    BrickManager* board = brickManager.get();
    if (!board) {
        eng::Log::Warning("[ToolUnlock] 场景中没有 BrickManager，道具 " + std::to_string(toolIndex) +
                          " 保持锁定");
    } else {
        // Kept apart from the public brickManager, which may be reassigned, so OnDestroy takes the
        // listener off the board that issued its id.
        listenedBoard_ = board;
        listener_ = board->OnCurrentLevelChange.AddListener([this] { Refresh(); }, this);
    }
    Refresh();
}

void ToolUnlock::OnDestroy() {
    if (BrickManager* board = listenedBoard_.get()) board->OnCurrentLevelChange.RemoveListener(listener_);
}

void ToolUnlock::Refresh() {
    const BrickManager* board = brickManager.get();
    // Without a board the tool counts as locked.
    const bool unlocked = board && board->UnlockTool(toolIndex);
    if (eng::GameObject* o = toolBtn.get()) o->SetActive(unlocked);
    if (eng::GameObject* o = toollockBtn.get()) o->SetActive(!unlocked);
}

}  // namespace capy
