#pragma once
// MusicObjectData: one music object of a music set (what a performer looks and sounds like while it
// holds the object, and the icons of the item that carries it). UISprites: one named interface
// sprite of a set. Both are plain records owned by their MusicObjectDataSO; readers keep pointers
// to them (never copies of the clips) for as long as they hold the set.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"

namespace capy {

struct UISprites {
    std::string spriteName;               // the key UIManager's elements ask for
    std::shared_ptr<eng::Sprite> sprite;  // may be null when the asset named a missing picture
};

struct MusicObjectData {
    // The empty performer's entry, and the item that switches the stage to its dark background.
    static constexpr const char* kEmptyId = "0";
    static constexpr const char* kDarkModeId = "20";

    std::string id;
    std::shared_ptr<eng::Sprite> sprite_normal;  // the performer's body while it holds this object
    std::shared_ptr<eng::Sprite> icon_normal;    // the item's icon while the object is free
    std::shared_ptr<eng::Sprite> icon_selected;  // the item's icon while the object is on a performer
    // Loop candidates; an entry is null when the asset named a clip that did not load (a performer
    // that draws it stays silent).
    std::vector<std::shared_ptr<eng::AudioClip>> audioClips;
    // Level (times the performer's sensitivity) above which the performer animates: for a clip
    // with notes, an onset's strength (its peak over the clip's loudest, 0.15..1), so 0.3 skips
    // ghost notes; for a steady clip, the mean of the high spectrum bins (typically 0.0005..0.01).
    // -1: one automatic animation that never listens.
    float threshold = 0.0f;
    float duration = 0.5f;                        // seconds between two sound-triggered animations
    static constexpr float kMaxDuration = 60.0f;  // a longer interval is read as a broken value
    // Played by name as states of animatorController.
    std::vector<std::shared_ptr<eng::AnimationClip>> animationClips;
    std::shared_ptr<eng::AnimatorController> animatorController;

    // One of animationClips, uniformly at random from the world's source (it is not played);
    // nullptr when there are none.
    std::shared_ptr<eng::AnimationClip> PlayRandomAnimation() const;
    // One of audioClips, uniformly at random; nullptr when there are none.
    std::shared_ptr<eng::AudioClip> PlayRandomAudio() const;
    // The element at `index`, or nullptr (logged) when out of range.
    std::shared_ptr<eng::AnimationClip> GetAnimationClip(int index) const;
    std::shared_ptr<eng::AudioClip> GetAudioClip(int index) const;
};

}  // namespace capy
