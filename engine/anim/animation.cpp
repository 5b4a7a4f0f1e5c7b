/*
 * Plays keyframe clips on a game object, one state at a time. Play ends in StartState, which stops
 * the other states, binds the clip to the object and shows the current frame; from then on Update
 * moves each playing state through Advance. Advance applies speed and wrap mode to the state's
 * time and hands the resulting position to the state's ClipBinding, which writes the values. The
 * default clip is a shared pointer matched against the states by identity, so adding, replacing or
 * removing states has to keep it in step.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {
// Float frame steps add up to a hair under the length (18 x 1/60 s < 0.3 s); this much counts as the end.
constexpr double kEndSlack = 1e-5;
}  // namespace

// Not clamped: 0.15 s into a 0.3 s clip gives 0.5, while a time set past the end gives more than
// 1.
float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? static_cast<float>(time_ / len) : 0.0f;
}

// States are compared by clip pointer, so a clip already added under another name is not added
// twice. Null clears the default and leaves the states alone; an unknown clip replaces any state
// that has its name.
void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
    clip_ = std::move(clip);
    if (!clip_) return;
    for (const auto& s : states_) {
        if (s->clip_ == clip_) return;
    }
    AddClip(clip_);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) {
        Log::Warning("Animation on '" + gameObject()->name + "': AddClip without a clip ignored");
        return;
    }
    if (name.empty()) name = clip->name;
    AnimationState* s = Find(name);
    // A known name reuses its state object, so pointers from GetState stay valid. Position,
    // binding and wrap mode start afresh, but `speed` keeps its value.
    if (!s) {
        s = states_.emplace_back(std::make_unique<AnimationState>()).get();
        s->name_ = std::move(name);
    } else {
        s->playing_ = false;
        s->time_ = 0.0;
        s->binding_.Unbind();
        // Has to come before the state's clip is overwritten below, since it compares the old one.
        if (s->clip_ == clip_) clip_ = clip;  // the default follows its state's new clip
    }
    s->clip_ = std::move(clip);
    s->wrapMode = s->clip_->wrapMode;
    if (!clip_) clip_ = s->clip_;
}

void Animation::RemoveClip(std::string_view name) {
    const auto it =
        std::find_if(states_.begin(), states_.end(), [&](const auto& s) { return s->name_ == name; });
    if (it == states_.end()) return;
    // Removing the default's state leaves no default; no other state is promoted. Pointers to the
    // erased state dangle afterwards.
    if ((*it)->clip_ == clip_) clip_.reset();
    states_.erase(it);
}

AnimationState* Animation::Find(std::string_view name) const {
    for (const auto& s : states_) {
        if (s->name_ == name) return s.get();
    }
    return nullptr;
}

AnimationClip* Animation::GetClip(std::string_view name) const {
    const AnimationState* s = Find(name);
    return s ? s->clip_.get() : nullptr;
}

AnimationClip* Animation::firstClip() const {
    return states_.empty() ? nullptr : states_.front()->clip_.get();
}
AnimationState* Animation::GetState(std::string_view name) const {
    return Find(name);
}
AnimationState* Animation::GetStateAt(int index) const {
    return index >= 0 && index < GetClipCount() ? states_[index].get() : nullptr;
}

bool Animation::Play() {
    if (!clip_) {
        Log::Warning("Animation on '" + gameObject()->name + "': no default clip to play");
        return false;
    }
    for (const auto& s : states_) {
        if (s->clip_ == clip_) {
            StartState(*s);
            return true;
        }
    }
    // The retry goes one level deep, because SetClip has just stored a state holding this very
    // clip.
    SetClip(clip_);  // the default clip was set before it had a state
    return Play();
}

bool Animation::Play(std::string_view name) {
    AnimationState* s = Find(name);
    if (!s) {
        Log::Warning("Animation on '" + gameObject()->name + "': no clip named '" + std::string(name) + "'");
        return false;
    }
    StartState(*s);
    return true;
}

// The state's time is not reset, so a SetTime made before Play chooses the starting point. The
// other states go back to 0 without being sampled, which leaves their last values on the objects.
void Animation::StartState(AnimationState& s) {
    for (const auto& other : states_) {
        if (other.get() != &s && other->playing_) {
            other->playing_ = false;
            other->time_ = 0.0;
        }
    }
    if (s.playing_) return;
    // Binding is redone just when the object or the clip differs from last time.
    if (!s.binding_.IsBoundTo(gameObject(), s.clip_.get())) {
        s.binding_.Bind(gameObject(), s.clip_);
    } else {
        s.binding_.Refresh();
    }
    // Set before Advance, which may clear it again: a "once" clip of length 0 ends right here, and
    // so does one played backwards from time 0. To play backwards, set the time to the length
    // first.
    s.playing_ = true;
    // Show the first frame now, so a fade-in never flashes the end value for a frame.
    Advance(s, 0.0);
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = Find(name);
    return s && s->playing_;
}

void Animation::Stop() {
    for (const auto& s : states_) {
        s->playing_ = false;
        s->time_ = 0.0;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Find(name)) {
        s->playing_ = false;
        s->time_ = 0.0;
    }
}

void Animation::Rewind() {
    for (const auto& s : states_) {
        s->time_ = 0.0;
        // Samples directly instead of through Advance, whose end test could stop a "once" state at
        // time 0.
        if (s->playing_) SampleState(*s, 0.0);
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Find(name)) {
        s->time_ = 0.0;
        if (s->playing_) SampleState(*s, 0.0);
    }
}

// A step of 0 still goes through the wrap rules, so a time set past the end is wrapped or clamped,
// and a "once" state there stops.
void Animation::Sample() {
    for (const auto& s : states_) {
        if (s->playing_) Advance(*s, 0.0);
    }
}

void Animation::OnEnable() {
    // Checking the clip here spares objects without a default the warning that Play would log.
    if (playAutomatically && clip_) Play();
}

void Animation::Update() {
    const double dt = world().time().deltaTime;
    // By index: a sampled active-flag key can run creation code that adds clips here.
    for (size_t i = 0; i < states_.size(); ++i) {
        // Each state is a separate heap object, so this reference survives if the vector grows
        // during sampling.
        if (states_[i]->playing_) Advance(*states_[i], dt);
    }
}

void Animation::SampleState(AnimationState& s, double t) {
    s.binding_.Sample(static_cast<float>(t));
}

void Animation::Advance(AnimationState& s, double dt) {
    const double len = s.length();
    s.time_ += dt * s.speed;
    switch (s.wrapMode) {
        case WrapMode::Once: {
            // The direction picks the end: forwards it is the length, backwards it is 0, both with
            // the slack.
            const bool ended = s.speed >= 0.0f ? s.time_ >= len - kEndSlack : s.time_ <= kEndSlack;
            if (!ended) {
                SampleState(s, s.time_);
                return;
            }
            // Cleared before sampling, because a key can run code that plays this state again, and
            // clearing afterwards would undo that.
            s.playing_ = false;
            s.time_ = 0.0;
            // Samples the exact end instead of the overshot time, so the final values don't depend
            // on frame rate.
            SampleState(s, s.speed >= 0.0f ? len : 0.0);
            return;
        }
        case WrapMode::Loop:
            // fmod by 0 gives NaN, so an empty clip is pinned to 0.
            if (len <= 0.0) {
                s.time_ = 0.0;
            } else {
                // With length 0.3, time 0.35 becomes 0.05. Playing backwards, -0.05 stays negative
                // in fmod and is lifted to 0.25.
                s.time_ = std::fmod(s.time_, len);
                if (s.time_ < 0.0) s.time_ += len;
            }
            SampleState(s, s.time_);
            return;
        case WrapMode::ClampForever:
            // Time is held at the limit instead of running on, so reversing `speed` takes effect
            // on the next frame.
            s.time_ = std::clamp(s.time_, 0.0, len);
            SampleState(s, s.time_);
            return;
    }
}

}  // namespace eng
