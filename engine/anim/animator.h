#pragma once
// Animator: plays the states of an AnimatorController on its object and the object's children,
// advancing with game time (scaled deltaTime) in Update while enabled.
//
// Installing a controller enters its default state. Play(name) switches state: to the state
// already running and not finished it changes nothing; otherwise the state starts from its
// beginning. A looping state wraps; a non-looping one holds its last frame (normalizedTime 1), or
// moves on to its "next" state. Without a controller, Play warns once and does nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_binding.h"
#include "engine/core/component.h"

namespace eng {

class Animator : public Component {
  public:
    // Playback rate of every state, 1 = as authored; 0 freezes the animator.
    float speed = 1.0f;

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Installs a controller (nullptr clears it) and enters its default state.
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
    bool hasController() const { return controller_ != nullptr; }

    // Switches to the state called `stateName`; false (logged) when it is unknown or there is no
    // controller. Works on a disabled animator too; it just does not advance until enabled.
    bool Play(std::string_view stateName);
    // As Play, starting the state at `normalizedTime` (0 = start, 1 = end) even if it is running.
    bool Play(std::string_view stateName, float normalizedTime);

    // The running state's name ("" without one).
    std::string_view currentStateName() const;
    bool IsInState(std::string_view stateName) const {
        return currentState_ >= 0 && currentStateName() == stateName;
    }
    // Time in the running state over its clip length: grows past 1 for a looping state (whole part =
    // loops done), held at 1 by a finished non-looping state.
    float normalizedTime() const;
    // Seconds played in the running state.
    float stateTime() const { return static_cast<float>(time_); }

    void Update() override;

  private:
    void Enter(int state, double time);
    void SampleCurrent();

    std::shared_ptr<AnimatorController> controller_;
    std::vector<ClipBinding> bindings_;  // one per state, bound when first entered
    int currentState_ = -1;
    double time_ = 0.0;
    bool warnedNoController_ = false;
};

}  // namespace eng
