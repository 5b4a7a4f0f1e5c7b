/*
 * Keeps one label in step with the saved level: Start subscribes to the level event and then draws
 * the current value, later changes arrive through the listener, and OnDestroy unsubscribes.
 */
#include "progress/game_ui.h"

#include "progress/data_manager.h"

namespace capy {

std::string GameUI::LevelText(int level) {
    return "第<color=#E3C421>" + std::to_string(level) + "</color>关";
}

void GameUI::Start() {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    data_ = data;
    eng::Ref<GameUI> self(this);
    data->onLevelChange.AddListener(
        [self](int level) {
            if (GameUI* g = self.get()) g->OnLevelChanged(level);
        },
        this);
    RefreshUI();
}

void GameUI::OnDestroy() {
    // Uses the service remembered by Start; once that is gone there is nothing to unsubscribe
    // from.
    if (DataManager* data = data_.get()) data->onLevelChange.RemoveListeners(this);
}

void GameUI::RefreshUI() {
    if (const DataManager* data = DataManager::Instance()) OnLevelChanged(data->GetCurrentLevel());
}

void GameUI::OnLevelChanged(int newLevel) {
    if (eng::Text* t = levelText.get()) t->SetText(LevelText(newLevel));
}

}  // namespace capy
