#pragma once
// CapybaraUI: the collection. Each item pairs a capybara id with the object showing its figure; a
// figure is shown exactly while the player owns that capybara. Follows unlocks through the save
// data's onCapybaraUnlocked, so a capybara drawn while the collection is loaded shows at once.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class GameObject;
}

namespace capy {

class DataManager;

struct CapybaraItem {
    std::string id;                           // a catalogue id
    eng::Ref<eng::GameObject> displayObject;  // the figure
};

class CapybaraUI : public eng::Component {
  public:
    // ---- 卡皮巴拉配置 ----
    std::vector<CapybaraItem> capybaraItems;
    // id -> item, built at start from the items with an id (a later item with the same id wins).
    std::map<std::string, CapybaraItem> capybaraDict;

    void Start() override;
    void OnDestroy() override;

    // Updates every item from the save data.
    void RefreshUI();
    // The item for `id`, or nullptr.
    const CapybaraItem* GetCapybaraItem(const std::string& id) const;
    void OnCapybaraUnlocked(const std::string& id);
    // Shows the figure of `id` exactly when it is owned.
    void UpdateCapybaraState(const std::string& id);

  private:
    void UpdateAll();
    eng::Ref<DataManager> data_;
};

}  // namespace capy
