#include "ui/tip_ui.h"

namespace capy {

void TipUI::ShowTip(const std::string& tip) {
    tipText = tip;
    if (uiBase) uiBase->ShowAndHide();
}

}  // namespace capy
