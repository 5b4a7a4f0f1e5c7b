/*
 * Accumulates frame time and rewrites the label when the whole second differs from the one last
 * shown.
 */
#include "ui/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"

namespace capy {

void Timer::Start() {
    timer = 0.0f;
    UpdateTimerText();
}

void Timer::Update() {
    timer += eng::Time::deltaTime();
    if (timer >= kWrapSeconds) timer = 0.0f;
    // The text changes once a second; formatting it every frame would only allocate.
    if (static_cast<int>(timer) != shownSecond_) UpdateTimerText();
}

void Timer::UpdateTimerText() {
    // Recorded before the label check, so a missing label does not bring Update back here every
    // frame.
    shownSecond_ = static_cast<int>(timer);
    eng::Text* text = timerText.get();
    if (!text) return;
    // At 125.7 seconds the two values are 2 and 5, shown as 02:05.
    const int minutes = static_cast<int>(std::floor(timer / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(timer, 60.0f)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "总时间: %02d:%02d", minutes, seconds);
    text->SetText(buf);
}

}  // namespace capy
