/*
 * Writes the clamped speed into the world's time scale again on every update, with NaN or infinity
 * falling back to normal speed.
 */
#include "music/audio_debugger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace capy {

void AudioDebugger::SetTimeSpeed(float speed) {
    timeSpeed = std::isfinite(speed) ? std::clamp(speed, kMinSpeed, kMaxSpeed) : 1.0f;
    world().time().timeScale = timeSpeed;
}

void AudioDebugger::Update() {
    SetTimeSpeed(timeSpeed);
    if (SpectrumView::debugView()) view_.Sample();
}

}  // namespace capy
