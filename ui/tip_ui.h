#pragma once
// TipUI: a panel that shows one line of text for two seconds.
#include <string>

#include "engine/core/ref.h"
#include "ui/ui_base_sample.h"

namespace capy {

class TipUI : public eng::Component {
public:
    // The shown line. Held as text until the interface kit's text label takes its place.
    std::string tipText;
    eng::Ref<UIBaseSample> uiBase;  // the panel that frames the tip

    // Shows `tip` for two seconds.
    void ShowTip(const std::string& tip);
};

}  // namespace capy
