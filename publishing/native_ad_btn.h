#pragma once
// NativeAdBtn: on a button; each press asks the ad manager for a native advert of nativeType.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "publishing/native_type.h"

namespace eng {
class Button;
}

namespace ORN::ADFrame {

class NativeAdBtn : public eng::Component {
  public:
    eng::Ref<eng::Button> currentBtn;  // the button on the same object
    NativeType nativeType = NativeType::Other;

    void Start() override;
};

}  // namespace ORN::ADFrame
