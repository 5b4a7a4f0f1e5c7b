#pragma once
// Animation: an animation player. Holds named clips (states), plays one at a time on its object
// and the object's children, advancing with game time (scaled deltaTime) in Update.
//
// Playing a clip stops the others. Playing the clip that is already playing lets it run on;
// a stopped clip starts from its state's time (0 unless set). A "once" clip that reaches its end
// applies its last frame and stops (time back to 0); "loop" starts over; "clampForever" holds the
// last frame and stays playing. Stop() leaves the animated values where they are.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_binding.h"
#include "engine/core/component.h"

namespace eng {

// The play state of one clip of an Animation.
class AnimationState {
  public:
    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    // Clip length in seconds.
    float length() const { return clip_ ? clip_->length : 0.0f; }
    bool playing() const { return playing_; }
    // Play position in seconds.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds) { time_ = seconds; }
    // time / length (0 for a clip of length 0).
    float normalizedTime() const;

    float speed = 1.0f;                  // 1 = as authored, 2 = twice as fast; below 0 plays backwards
    WrapMode wrapMode = WrapMode::Once;  // taken from the clip when added

  private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    double time_ = 0.0;  // double, so a clip ends on the frame its length says it does
    bool playing_ = false;
    ClipBinding binding_;
};

class Animation : public Component {
  public:
    // Plays the default clip whenever the component becomes enabled on an active object.
    bool playAutomatically = true;

    // The default clip, played by Play() and playAutomatically.
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    // Sets the default clip, adding it as a state (under its own name) if it is not one yet.
    void SetClip(std::shared_ptr<AnimationClip> clip);

    // Adds a clip as a state called `name` (default: the clip's name), replacing a state of that
    // name. The first clip added becomes the default clip when there is none.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // The clip of the state called `name`, or nullptr.
    AnimationClip* GetClip(std::string_view name) const;
    // The clip of the first state, in the order states were added, or nullptr.
    AnimationClip* firstClip() const;
    // The state called `name`, or nullptr; `GetStateAt(0)` is the first.
    AnimationState* GetState(std::string_view name) const;
    AnimationState* GetStateAt(int index) const;

    // Plays the default clip; false (logged) when there is none.
    bool Play();
    // Plays the state called `name`; false (logged) when there is none.
    bool Play(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Stops every state (or one) and puts its time back to 0; animated values stay as they are.
    void Stop();
    void Stop(std::string_view name);
    // Puts every state's time (or one's) back to 0; a playing state shows its first frame at once.
    void Rewind();
    void Rewind(std::string_view name);
    // Applies the playing states at their current times without advancing them.
    void Sample();

    void OnEnable() override;
    void Update() override;

  private:
    AnimationState* Find(std::string_view name) const;
    void StartState(AnimationState& s);
    void Advance(AnimationState& s, double dt);
    void SampleState(AnimationState& s, double t);

    std::shared_ptr<AnimationClip> clip_;
    std::vector<std::unique_ptr<AnimationState>> states_;  // stable addresses, order of adding
};

}  // namespace eng
