#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"

namespace capy {

void BrickManager::AddBrickToList(Brick* brick) {
    if (!brick || !brick->IsAlive()) {
        eng::Log::Error("尝试添加空砖块到列表");
        return;
    }
    if (std::find(allBricks.begin(), allBricks.end(), brick) != allBricks.end()) {
        eng::Log::Warning("砖块已存在于列表中: " + brick->index);
        return;
    }
    allBricks.emplace_back(brick);
}

void BrickManager::RemoveBrickFromList(Brick* brick) {
    if (!brick || !brick->IsAlive()) {
        eng::Log::Error("尝试移除空砖块");
        return;
    }
    auto it = std::find(allBricks.begin(), allBricks.end(), brick);
    if (it == allBricks.end()) {
        eng::Log::Warning("尝试移除不存在的砖块: " + brick->index);
        return;
    }
    allBricks.erase(it);
}

std::vector<Brick*> BrickManager::GetAllActiveBricks() const {
    std::vector<Brick*> live;
    live.reserve(allBricks.size());
    for (const BrickRef& b : allBricks) {
        if (Brick* p = b.get()) live.push_back(p);
    }
    return live;
}

void BrickManager::ClearAllBricks() {
    allBricks.clear();
    undealt_ = 0;
    eng::GameObject* parent = bricksParent.get();
    if (!parent) return;
    StopAllCoroutines();
    while (parent->childCount() > 0) world().DestroyImmediate(parent->GetChild(0));
    // The runner and every operation were cut off above; the tiles they acted on are gone.
    ResetOperationState();
    // So was a shuffle or a clear: its running flag must not hold up the new deal (a player or the
    // bot waits for it before the next press).
    EndInterruptedToolRoutine();
}

}  // namespace capy
