/*
 * Stores the tip and sets its label before the panel is shown, so the panel opens with the new
 * text.
 */
#include "ui/tip_ui.h"

#include "engine/core/log.h"

namespace capy {

void TipUI::ShowTip(const std::string& tip) {
    tipText = tip;
    if (eng::Text* label = tipLabel.get()) label->SetText(tip);
    if (UIBaseSample* panel = uiBase.get()) {
        panel->ShowAndHide();
    } else {
        eng::Log::Warning("TipUI: 没有提示面板，提示未显示: " + tip);
    }
}

}  // namespace capy
