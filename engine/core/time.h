#pragma once
// Game time of the current world. The world advances it once per frame (World::Tick); nothing in
// game code reads the wall clock.

namespace eng {

struct TimeState {
    double time = 0.0;              // game time in seconds (scaled)
    double unscaledTime = 0.0;      // seconds since the world started, ignoring the time scale
    float deltaTime = 0.0f;         // this frame's scaled step, seconds
    float unscaledDeltaTime = 0.0f; // this frame's real step, seconds
    float timeScale = 1.0f;         // 0 freezes game time, waits and physics
    float fixedDeltaTime = 0.02f;   // the physics step, seconds
    float maximumDeltaTime = 1.0f / 3.0f;  // a long frame counts as at most this much game time
    int maxFixedStepsPerFrame = 5;  // physics catches up at most this many steps in one frame
    double fixedAccumulator = 0.0;
    unsigned long long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static double time();
    static double unscaledTime();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static unsigned long long frameCount();
};

}  // namespace eng
