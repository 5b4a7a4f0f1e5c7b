/*
 * Tracks whether a component is enabled and whether OnEnable has run without a matching OnDisable,
 * and passes coroutine and delayed-call requests to the world with itself as owner.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

bool Component::isActiveAndEnabled() const { return enabledCalled_ && IsAlive(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || !IsAlive()) return;
    enabled_ = enabled;
    // Before Awake or on an inactive object only the wish is stored; no callback runs from here.
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Set before the callback, so code inside OnEnable already sees isActiveAndEnabled as
        // true, and a nested SetEnabled(false) still gets its OnDisable.
        enabledCalled_ = true;
        OnEnable();
        world().QueueStart(this);
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle handle) { world().StopRoutine(this, handle); }
void Component::StopAllCoroutines() { world().StopRoutines(this); }

void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
    world().ScheduleInvoke(this, std::move(name), std::move(fn), delay);
}
void Component::CancelInvoke(std::string_view name) { world().CancelInvokes(this, name, false); }
void Component::CancelInvoke() { world().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return world().IsInvoking(this, name); }

}  // namespace eng
