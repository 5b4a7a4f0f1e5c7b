#pragma once
// Timer: an elapsed-time clock "总时间: MM:SS" that starts at 0 when first active and wraps to 0
// after an hour.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace capy {

class Timer : public eng::Component {
  public:
    static constexpr float kWrapSeconds = 3600.0f;

    eng::Ref<eng::Text> timerText;  // may be absent
    float timer = 0.0f;             // seconds of game time since start, below kWrapSeconds

    void Start() override;
    // Adds the frame time (wrapping at an hour) and refreshes the text when the second changed.
    void Update() override;
    // Writes "总时间: " + whole minutes and seconds as two digits each.
    void UpdateTimerText();

  private:
    int shownSecond_ = -1;
};

}  // namespace capy
