#pragma once
// Step routines: C++20 coroutines owned by a component and resumed by the world between frames.
//
//   eng::Routine Blink() {
//       co_await eng::WaitSeconds(0.5f);   // game time: frozen while the time scale is 0
//       co_await eng::NextFrame();         // resumes in the next frame, never the current one
//       co_await StartCoroutine(Other());  // waits until the other routine has finished
//   }
//   StartCoroutine(Blink());               // runs up to its first wait at once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class Component;

// Identifies a running routine; stays valid (and reads as finished) after the routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class WaitKind { None, Seconds, SecondsRealtime, Frame, Until, Routine };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;           // Seconds: game time to reach; SecondsRealtime: unscaled time
    uint64_t afterFrame = 0;      // never resumes in this frame or earlier
    std::function<bool()> pred;   // Until
    uint64_t routine = 0;         // Routine: id of the routine waited for
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Component* owner = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // `co_await SubRoutine()` starts the sub-routine on the same owner and waits for its end.
    struct Awaiter {
        Routine* child;
        uint64_t started = 0;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{this}; }

private:
    Handle handle_;
};

// Sets the wait of the suspending routine; shared by the awaitables below.
namespace detail {
uint64_t CurrentFrame();
double CurrentGameTime();
double CurrentUnscaledTime();
bool RoutineFinished(uint64_t id);
}  // namespace detail

// Waits `seconds` of game time (scaled). A wait of 0 still lasts until the next frame.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitKind::Seconds;
        w.until = detail::CurrentGameTime() + seconds;
        w.afterFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled time: runs on while the time scale is 0.
struct WaitSecondsRealtime {
    float seconds;
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitKind::SecondsRealtime;
        w.until = detail::CurrentUnscaledTime() + seconds;
        w.afterFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitKind::Frame;
        w.afterFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which `pred` is true.
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitKind::Until;
        w.pred = std::move(pred);
        w.afterFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

// `co_await handle` waits for a routine started elsewhere; returns at once if it already ended.
struct WaitRoutine {
    RoutineHandle target;
    bool await_ready() const { return !target || detail::RoutineFinished(target.id); }
    void await_suspend(Routine::Handle h) const {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitKind::Routine;
        w.routine = target.id;
        w.afterFrame = 0;
    }
    void await_resume() const noexcept {}
};
inline WaitRoutine operator co_await(RoutineHandle h) { return WaitRoutine{h}; }

}  // namespace eng
