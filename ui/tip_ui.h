#pragma once
// TipUI: a panel that shows one line of text for two seconds.
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/ui_base_sample.h"

namespace capy {

class TipUI : public eng::Component {
  public:
    std::string tipText;            // the line last shown (what callers and tests read)
    eng::Ref<eng::Text> tipLabel;   // the label that draws it; optional
    eng::Ref<UIBaseSample> uiBase;  // the panel that frames the tip

    // Shows `tip` for two seconds (plus the panel's fade-out when it has delayHide).
    void ShowTip(const std::string& tip);
};

}  // namespace capy
