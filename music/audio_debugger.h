#pragma once
// AudioDebugger: a development control of the game's speed. Each frame it clamps timeSpeed to
// 0.1..100 and makes it the time scale, so while one is in the scene it overrides every other change
// of the time scale (the stage's pause included) on the next frame; keep it out of a played stage.
// It also draws the listener's spectrum like AudioRecorder while the debug view is on.
#include "engine/core/component.h"
#include "music/spectrum_view.h"

namespace capy {

class AudioDebugger : public eng::Component {
  public:
    static constexpr float kMinSpeed = 0.1f;
    static constexpr float kMaxSpeed = 100.0f;

    float timeSpeed = 1.0f;  // the time scale it holds

    // Clamps `speed`, keeps it and applies it at once.
    void SetTimeSpeed(float speed);

    void OnEnable() override { view_.Hook(world()); }
    void OnDisable() override { view_.Unhook(world()); }
    void Update() override;
    const SpectrumView& view() const { return view_; }

  private:
    SpectrumView view_;
};

}  // namespace capy
