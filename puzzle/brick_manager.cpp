/*
 * Picks the level at start-up, advances to the next one, and starts or restarts its deal.
 * currentLevel is a zero-based index into brickConfigs while the stored level counts from 1, so
 * crossing between them adds or subtracts one. LoadNextLevel only chooses and stores the level;
 * NextLevel, called after it, clears the board and deals. Reading, storing and saving try the
 * levelStore functions first, then DataManager.
 */
#include "puzzle/brick_manager.h"

#include "progress/data_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "puzzle/brick_config.h"

namespace capy {

void BrickManager::Start() {
    if (startedUp_) return;
    // Set before the rest runs, so a Start that follows an early run from StartGame or
    // LevelProblem returns at once and keeps the bar, charges and level.
    startedUp_ = true;
    currentState.emplace();
    InitializeEliminatePositions();
    InitializeToolCounts();
    nextDropTime = static_cast<float>(eng::Time::time()) + itemDropInterval;
    SelectStoredLevel();
}

void BrickManager::SelectStoredLevel() {
    if (brickConfigs.empty()) {
        eng::Log::Error("未设置砖块配置！");
        return;
    }
    int stored = ReadStoredLevel();
    if (stored < 1) {
        // Levels count from 1; anything lower can only be damaged data, so the player starts over.
        eng::Log::Warning("[BrickManager] 存储的关卡 " + std::to_string(stored) + " 小于 1，从第 1 关开始");
        stored = 1;
    }
    const int last = static_cast<int>(brickConfigs.size()) - 1;
    // With 5 levels, a stored 7 gives min(6, 4) = 4, the last level; the clamped number is not
    // passed to StoreLevel here.
    currentLevel = std::min(stored - 1, last);
    OnCurrentLevelChange.Invoke();
    SaveProgress();
    brickConfig = brickConfigs[currentLevel];
}

void BrickManager::LoadNextLevel() {
    if (brickConfigs.empty()) {
        eng::Log::Error("未设置砖块配置！");
        return;
    }
    const int last = static_cast<int>(brickConfigs.size()) - 1;
    currentLevel = std::clamp(currentLevel + 1, 0, last);
    // Listeners run while brickConfig still points at the previous level; it is replaced on the
    // next line.
    OnCurrentLevelChange.Invoke();
    brickConfig = brickConfigs[currentLevel];
    // Storing the level saves, and so does SaveProgress: one commit for both (and for whatever the
    // caller's Batch adds, such as the victory's reward).
    DataManager::Batch oneCommit;
    StoreLevel(currentLevel + 1);
    SaveProgress();
}

void BrickManager::StartGame() {
    // The level controller may become active before the board in the same frame; the deal needs
    // the level the start-up picks.
    if (!startedUp_) Start();
    BeginDeal();
}

void BrickManager::RestartGame() {
    // Must come first: clearing stops the board's routines, which would include a deal begun
    // before it.
    ClearAllBricks();
    BeginDeal();
    lastClickResetTime = 0.0f;
    clickCount = 0;
    currentOperationTime = 0.0f;
    nextDropTime = static_cast<float>(eng::Time::time()) + itemDropInterval;
}

void BrickManager::NextLevel() {
    RestartGame();
}

int BrickManager::GetTotalBricksCount() const {
    return brickConfig ? brickConfig->totalBricks() : 0;
}

std::string BrickManager::LevelProblem() {
    if (!startedUp_) Start();
    if (brickConfigs.empty()) return "没有关卡文件 (Levels/level_01)";
    const std::string level = "第 " + std::to_string(currentLevel + 1) + " 关";
    if (!brickConfig) return level + "没有关卡配置";
    const std::string& name = brickConfig->name.empty() ? level : brickConfig->name;
    if (!brickConfig->problem.empty()) return name + ": " + brickConfig->problem;
    for (const auto& type : brickConfig->brickTypes) {
        // A type with count 0 may lack its template, since none of its tiles are dealt.
        if (type && type->count > 0 && !type->brickTemplate)
            return name + ": 砖块 " + type->index + " 的模板 " + type->brickTemplatePath + " 不存在";
    }
    if (brickConfig->totalBricks() <= 0) return name + ": 关卡没有砖块";
    return {};
}

int BrickManager::ReadStoredLevel() const {
    if (levelStore.GetCurrentLevel) return levelStore.GetCurrentLevel();
    if (DataManager* dm = DataManager::Instance()) return dm->GetCurrentLevel();
    return storedLevel;
}

void BrickManager::StoreLevel(int level) {
    if (levelStore.SetCurrentLevel) {
        levelStore.SetCurrentLevel(level);
    } else if (DataManager* dm = DataManager::Instance()) {
        dm->SetCurrentLevel(level);
    } else {
        storedLevel = level;
    }
}

// Does nothing when neither store exists, as storedLevel is held only in memory.
void BrickManager::SaveProgress() {
    if (levelStore.SaveData) {
        levelStore.SaveData();
    } else if (DataManager* dm = DataManager::Instance()) {
        dm->SaveData();
    }
}

}  // namespace capy
