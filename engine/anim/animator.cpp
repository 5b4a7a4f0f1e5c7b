/*
 * Plays one state at a time: Update moves time_ by the frame's delta time multiplied by the
 * animator's and the state's speed, and the state's ClipBinding writes the curve values to the
 * objects. State changes go through Enter, which sets state and time, prepares the binding and
 * samples at once, so the new pose does not wait for the next Update. bindings_ runs parallel to
 * the controller's states and shares their indices. The state list can change after installation,
 * so Enter and Update compare sizes again.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {
constexpr double kEndSlack = 1e-5;  // float frame steps land a hair short of the length
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    bindings_.clear();
    currentState_ = -1;
    time_ = 0.0;
    if (!controller_) return;
    bindings_.resize(controller_->states.size());
    const int first = controller_->defaultStateIndex();
    if (first >= 0) Enter(first, 0.0);
}

bool Animator::Play(std::string_view stateName) {
    if (!controller_) {
        if (!warnedNoController_) {
            warnedNoController_ = true;
            Log::Warning("Animator on '" + gameObject()->name + "' has no controller; Play('" +
                         std::string(stateName) + "') does nothing");
        }
        return false;
    }
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        Log::Warning("Animator on '" + gameObject()->name + "': controller '" + controller_->name +
                     "' has no state '" + std::string(stateName) + "'");
        return false;
    }
    const AnimatorStateInfo& s = controller_->states[index];
    // time_ belongs to the running state, so this only means something together with the index
    // check below. A 0.5 second state at 0.2 is left alone; at 0.5 it starts over.
    const bool finished = !s.loop && time_ >= s.length() - kEndSlack;
    if (index == currentState_ && !finished) return true;
    Enter(index, 0.0);
    return true;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!Play(stateName)) return false;
    const float len = controller_->states[currentState_].length();
    // Play may have left a running state where it was, so Enter is called again to set the time.
    // With a length of 0.5, 0.4 starts at 0.2 seconds; negative, NaN and infinite input starts at
    // 0.
    Enter(currentState_, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * len : 0.0);
    return true;
}

std::string_view Animator::currentStateName() const {
    if (!controller_ || currentState_ < 0 || currentState_ >= static_cast<int>(controller_->states.size()))
        return {};
    return controller_->states[currentState_].name;
}

float Animator::normalizedTime() const {
    if (!controller_ || currentState_ < 0 || currentState_ >= static_cast<int>(controller_->states.size()))
        return 0.0f;
    const float len = controller_->states[currentState_].length();
    // A state of zero length, such as one without a clip, counts as played to the end.
    return len > 0.0f ? static_cast<float>(time_ / len) : 1.0f;
}

void Animator::Enter(int state, double time) {
    // States added to the controller after it was installed get their binding slots here.
    if (bindings_.size() != controller_->states.size()) bindings_.resize(controller_->states.size());
    currentState_ = state;
    const AnimatorStateInfo& s = controller_->states[state];
    const double len = s.length();
    // Looping time stays unwrapped so that normalizedTime can count the loops; SampleCurrent does
    // the wrapping.
    time_ = s.loop ? time : std::min(time, len);
    ClipBinding& b = bindings_[state];
    // A binding that already fits is only refreshed, which looks the target paths up again and so
    // finds children replaced since the state was last entered.
    if (!b.IsBoundTo(gameObject(), s.clip.get())) {
        b.Bind(gameObject(), s.clip);
    } else {
        b.Refresh();
    }
    SampleCurrent();
}

void Animator::SampleCurrent() {
    const AnimatorStateInfo& s = controller_->states[currentState_];
    const double len = s.length();
    double t = time_;
    // With a length of 0.5, time 1.2 samples at 0.2. A zero length must skip fmod, which would
    // return NaN.
    if (s.loop) t = len > 0.0 ? std::fmod(time_, len) : 0.0;
    bindings_[currentState_].Sample(static_cast<float>(t));
}

void Animator::Update() {
    if (!controller_ || currentState_ < 0) return;
    if (currentState_ >= static_cast<int>(controller_->states.size())) {  // states removed under us
        currentState_ = -1;
        return;
    }
    const AnimatorStateInfo& s = controller_->states[currentState_];
    const double len = s.length();
    const double dt = static_cast<double>(world().time().deltaTime) * speed * s.speed;
    if (s.loop) {
        // A negative speed runs a loop backwards until 0, where it stays rather than wrapping to
        // the end.
        time_ = std::max(0.0, time_ + dt);
        SampleCurrent();
        return;
    }
    // A negative dt gets past this test, so a finished state can still be played backwards.
    if (time_ >= len - kEndSlack && dt >= 0.0) return;  // holding the last frame
    time_ = std::clamp(time_ + dt, 0.0, len);
    if (time_ >= len - kEndSlack) {
        // Snapping to the exact length and sampling before the move to the next state leaves the
        // final values on targets that the next state does not animate.
        time_ = len;
        SampleCurrent();
        if (!s.next.empty()) {
            // The next state starts at 0, so time beyond the end is not carried over. If the name
            // is no longer found, the last frame is held.
            const int next = controller_->FindState(s.next);
            if (next >= 0) Enter(next, 0.0);
        }
        return;
    }
    SampleCurrent();
}

}  // namespace eng
