/*
 * Forwards static time queries to the TimeState of the current world, so a world must exist before
 * any of them is called.
 */
#include "engine/core/time.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

double Time::time() { return World::Current().time().time; }
double Time::unscaledTime() { return World::Current().time().unscaledTime; }
float Time::deltaTime() {
    // Inside a physics step the step is the frame time, as physics code expects.
    const TimeState& t = World::Current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
float Time::timeScale() { return World::Current().time().timeScale; }
void Time::SetTimeScale(float scale) {
    // Written as a negated test so NaN is refused too, as its comparisons are false. A refused
    // value leaves the old scale.
    if (!(scale >= 0.0f)) {
        Log::Warning("Time: time scale must be 0 or more; ignored");
        return;
    }
    World::Current().time().timeScale = scale;
}
unsigned long long Time::frameCount() { return World::Current().time().frameCount; }

}  // namespace eng
