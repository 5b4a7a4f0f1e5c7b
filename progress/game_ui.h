#pragma once
// GameUI: the level label ("第12关", the number in #E3C421). Follows the save data's onLevelChange.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace capy {

class DataManager;

class GameUI : public eng::Component {
  public:
    // ---- UI引用 ----
    eng::Ref<eng::Text> levelText;

    void Start() override;
    void OnDestroy() override;

    // Shows the current level again.
    void RefreshUI();
    void OnLevelChanged(int newLevel);

    // The label's rich text for `level`: "第<color=#E3C421>12</color>关".
    static std::string LevelText(int level);

  private:
    eng::Ref<DataManager> data_;
};

}  // namespace capy
