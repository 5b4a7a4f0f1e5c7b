#pragma once
// NativeAdToggle: on a toggle; each time it is switched on it asks for a native advert of
// nativeType. Switching it off asks for nothing.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "publishing/native_type.h"

namespace eng {
class Toggle;
}

namespace ORN::ADFrame {

class NativeAdToggle : public eng::Component {
  public:
    eng::Ref<eng::Toggle> btn;  // the toggle on the same object
    NativeType nativeType = NativeType::Other;

    void Start() override;
};

}  // namespace ORN::ADFrame
