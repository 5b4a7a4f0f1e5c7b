#pragma once
// SlotFlash: pulses the picture of a slot's flash indicator while it is shown, so the last free
// slot catches the eye. Two pulses a second on game time; nothing is allocated.
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

namespace capy {

class SlotFlash : public eng::Component {
  public:
    static constexpr float kPulsesPerSecond = 2.0f;

    void Awake() override { renderer_ = GetComponent<eng::SpriteRenderer>(); }
    void Update() override {
        eng::SpriteRenderer* r = renderer_.get();
        if (!r) return;
        const float phase = static_cast<float>(eng::Time::time()) * kPulsesPerSecond * 6.2831853f;
        r->color.a = 0.55f + 0.45f * std::sin(phase);
    }

  private:
    eng::Ref<eng::SpriteRenderer> renderer_;
};

}  // namespace capy
