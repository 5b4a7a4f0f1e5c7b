#pragma once
// PowerUseButton: spends powerCost through PowerManager on each click of the button on its own
// object and reports the outcome to designer-bound event lists.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace capy {

class PowerUseButton : public eng::Component {
  public:
    int powerCost = 1;                   // power spent per click
    eng::EventList<> onPowerUseSuccess;  // after power was spent
    eng::EventList<> onPowerUseFail;     // when power was short (the video offer is showing)

    void Start() override;
    void OnDestroy() override;
    // What a click does; public so scenes and tests can drive it without a pointer.
    void OnClick();

  private:
    eng::Ref<eng::Button> button;
    eng::ListenerId clickId_ = 0;
};

}  // namespace capy
