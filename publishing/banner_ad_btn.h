#pragma once
// BannerAdBtn: on a button; each press asks the ad manager for a banner (the limits apply).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
}

namespace ORN::ADFrame {

class BannerAdBtn : public eng::Component {
  public:
    eng::Ref<eng::Button> currentBtn;  // the button on the same object

    void Start() override;
};

}  // namespace ORN::ADFrame
