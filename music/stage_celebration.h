#pragma once
// StageCelebration: the stage's answer to a special combo, a burst of light that swells and fades
// while a jingle plays. It lives on an active object; its `burst` child (glow sprite and jingle
// source) is shown only while it plays, so the beat clock never restarts the jingle in between.
// The jingle is the active set's (in its key and tempo), loaded when the set becomes active, and it
// starts on the stage's next beat on the transport, in time with the band.
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"
#include "music/music_object_data_so.h"

namespace capy {

class StageCelebration : public eng::Component {
  public:
    float length = 1.6f;      // seconds the burst is shown
    float startScale = 0.4f;  // of the burst object, growing to endScale
    float endScale = 3.2f;
    eng::Ref<eng::GameObject> burst;     // shown while playing
    eng::Ref<eng::SpriteRenderer> glow;  // faded out over `length`
    eng::Ref<eng::AudioSource> jingle;   // started with the burst

    void Awake() override;
    void Update() override;

    // Starts (or restarts) the burst, and the jingle on the next beat.
    void Play();
    bool isPlaying() const { return playing_; }

  private:
    void Apply(float t);
    // Gives the jingle source the active set's jingle when the set has changed.
    void TakeSetJingle();
    std::weak_ptr<const MusicObjectDataSO> jingleSet_;  // the set whose jingle the source holds
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

}  // namespace capy
