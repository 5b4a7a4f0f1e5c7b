#pragma once
// AudioRecorder: the stage's spectrum diagnostic. It records nothing: each frame, while the debug
// view is on, it reads the listener's spectrum and draws it as SpectrumView's four polylines.
#include "engine/core/component.h"
#include "music/spectrum_view.h"

namespace capy {

class AudioRecorder : public eng::Component {
  public:
    void OnEnable() override { view_.Hook(world()); }
    void OnDisable() override { view_.Unhook(world()); }
    void Update() override {
        if (SpectrumView::debugView()) view_.Sample();
    }
    const SpectrumView& view() const { return view_; }

  private:
    SpectrumView view_;
};

}  // namespace capy
