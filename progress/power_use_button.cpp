/*
 * Turns a click into a spend on the shared PowerManager and passes the outcome to one of two event
 * lists; a missing manager raises neither.
 */
#include "progress/power_use_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "progress/power_manager.h"

namespace capy {

void PowerUseButton::Start() {
    button = GetComponent<eng::Button>();
    if (eng::Button* b = button.get()) {
        clickId_ = b->onClick.AddListener([this] { OnClick(); }, this);
    } else {
        eng::Log::Error("[PowerUseButton] " + gameObject()->name + " 没有找到Button组件!");
    }
}

void PowerUseButton::OnDestroy() {
    // The listener captures a raw this, so it has to be removed before this object goes.
    if (eng::Button* b = button.get()) b->onClick.RemoveListener(clickId_);
}

void PowerUseButton::OnClick() {
    PowerManager* pm = PowerManager::Instance();
    if (!pm) {
        eng::Log::Error("[PowerUseButton] PowerManager实例不存在!");
        return;
    }
    // UsePower saves and redraws the counter before returning true, so success listeners run after
    // the deduction.
    if (pm->UsePower(powerCost)) {
        eng::Log::Info("[PowerUseButton] 成功消耗 " + std::to_string(powerCost) + " 点体力");
        onPowerUseSuccess.Invoke();
    } else {
        eng::Log::Info("[PowerUseButton] 体力不足");
        onPowerUseFail.Invoke();
    }
}

}  // namespace capy
