/*
 * Connects step routines to the world that schedules them: co_awaiting a sub-routine starts it on
 * the same owner and parks the parent until it ends, and the detail functions give the awaitables
 * the current world's clocks and frame count.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("step routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("step routine ended by an unknown exception");
    }
}

bool Routine::Awaiter::await_suspend(Handle h) {
    Component* owner = h.promise().owner;
    if (!owner || !*child) return false;
    // Starting runs the child up to its first wait, so it may already have ended; answering false
    // then keeps the parent running without suspending.
    const RoutineHandle started_ = owner->StartCoroutine(std::move(*child));
    if (!started_ || detail::RoutineFinished(started_.id)) return false;  // done already: go on
    auto& w = h.promise().wait;
    w = {};
    w.kind = WaitKind::Routine;
    w.routine = started_.id;
    started = started_.id;
    return true;
}

namespace detail {
uint64_t CurrentFrame() { return World::Current().time().frameCount; }
double CurrentGameTime() { return World::Current().time().time; }
double CurrentUnscaledTime() { return World::Current().time().unscaledTime; }
bool RoutineFinished(uint64_t id) { return World::Current().RoutineFinished(id); }
}  // namespace detail

}  // namespace eng
