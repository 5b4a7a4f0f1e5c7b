#pragma once
// ClickEffect: the button sound. Bind PlayEffect to a button's click.
#include "engine/core/component.h"

namespace capy {

class ClickEffect : public eng::Component {
  public:
    static constexpr const char* kClip = "按钮";

    // Plays "按钮" at volume 1 through the audio service (nothing without one).
    void PlayEffect();
};

}  // namespace capy
