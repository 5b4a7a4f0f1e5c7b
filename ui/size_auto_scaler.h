#pragma once
// SizeAutoScaler: a list container that sizes itself to its visible children: width childWidth per
// child whose own active flag is set (and/or height childHeight per child).
#include "engine/core/component.h"

namespace capy {

class SizeAutoScaler : public eng::Component {
  public:
    float childWidth = 100.0f;
    float childHeight = 100.0f;
    bool adjustWidth = true;
    bool adjustHeight = false;

    // Counts the children switched on and resizes the rectangle (bound to events by designers).
    void AdjustSize();
};

}  // namespace capy
