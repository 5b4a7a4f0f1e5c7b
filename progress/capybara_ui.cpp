/*
 * Shows or hides each capybara's figure according to the save data. Start indexes the items by id,
 * subscribes to unlocks and refreshes everything; later unlocks update one figure through the same
 * lookup. OnDestroy withdraws the subscription.
 */
#include "progress/capybara_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "progress/data_manager.h"

namespace capy {

void CapybaraUI::Start() {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    data_ = data;
    capybaraDict.clear();
    // Items are copied, so later edits to the list do not reach the lookup. When an id repeats,
    // the last item wins.
    for (const CapybaraItem& item : capybaraItems)
        if (!item.id.empty()) capybaraDict[item.id] = item;
    // The callback holds a reference it can test, not a bare pointer, so a call after this
    // component is gone does nothing.
    eng::Ref<CapybaraUI> self(this);
    data->onCapybaraUnlocked.AddListener(
        [self](const std::string& id) {
            if (CapybaraUI* c = self.get()) c->OnCapybaraUnlocked(id);
        },
        this);
    // Catches up on capybaras unlocked before the subscription, for which no event will arrive.
    UpdateAll();
}

void CapybaraUI::OnDestroy() {
    // Removes by the owner passed at subscription, leaving other listeners alone.
    if (DataManager* data = data_.get()) data->onCapybaraUnlocked.RemoveListeners(this);
}

void CapybaraUI::RefreshUI() {
    UpdateAll();
}

const CapybaraItem* CapybaraUI::GetCapybaraItem(const std::string& id) const {
    auto it = capybaraDict.find(id);
    return it == capybaraDict.end() ? nullptr : &it->second;
}

void CapybaraUI::OnCapybaraUnlocked(const std::string& id) {
    UpdateCapybaraState(id);
}

void CapybaraUI::UpdateCapybaraState(const std::string& id) {
    const DataManager* data = DataManager::Instance();
    const CapybaraItem* item = GetCapybaraItem(id);
    if (!data || !item) return;
    const bool owned = data->HasCapybara(id);
    if (eng::GameObject* figure = item->displayObject.get()) {
        figure->SetActive(owned);
        eng::Log::Info("[CapybaraUI] 更新卡皮巴拉 " + id + " 显示状态: " + (owned ? "True" : "False"));
    }
}

void CapybaraUI::UpdateAll() {
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    eng::Log::Info("[CapybaraUI] 开始更新所有卡皮巴拉显示状态");
    std::string owned;
    for (const std::string& id : data->GetAllCapybaras()) owned += (owned.empty() ? "" : ", ") + id;
    eng::Log::Info("[CapybaraUI] 已解锁的卡皮巴拉: " + owned);
    // Items with an empty id were never indexed, so the update returns early for them.
    for (const CapybaraItem& item : capybaraItems) UpdateCapybaraState(item.id);
}

}  // namespace capy
