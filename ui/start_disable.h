#pragma once
// StartDisable: switches its own scene object off when it first becomes active, so a designer can
// leave a panel switched on in the builder and still have it start hidden.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace capy {

class StartDisable : public eng::Component {
  public:
    void Start() override { gameObject()->SetActive(false); }
};

}  // namespace capy
