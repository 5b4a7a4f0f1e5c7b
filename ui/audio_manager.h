#pragma once
// AudioManager: the one service that plays the background music and short effects, reached through
// Instance(). Clips are resources "Audio/" + name. Music plays on bgmSource, a player owned by the
// service; every effect gets a throw-away "AudioSource" object that is destroyed 2 s later.
// The first service survives scene changes; a later copy destroys its own object at creation.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace capy {

class AudioManager : public eng::Component {
  public:
    struct EffectRequest {
        std::string name;
        float volume;
    };
    static constexpr float kEffectLifetime = 2.0f;  // seconds an effect's object lives
    static constexpr size_t kEffectHistory = 256;   // effects remembered in effectRequests()

    eng::Ref<eng::AudioSource> bgmSource;  // the music player

    // The live service, or nullptr.
    static AudioManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    // Makes sure bgmSource exists: the first player on this object, else a new one.
    void Init();
    // Plays the clip "Audio/" + name on bgmSource from its start (volume 0.5 lobby, 0.8 level).
    void PlayBGM(const std::string& name, bool isLoop, float volume);
    // Plays the clip "Audio/" + name once on its own player at `volume` (callers use 0.5 to 2).
    void PlayEffect(const std::string& name, float volume);
    // Plays the clip on the first player of the object named "AudioManager".
    void PlayClick(const std::string& name);
    // Disables bgmSource: the music falls silent.
    void StopBGM();
    // Clears bgmSource's clip and enables it again; silent until the next PlayBGM.
    void StartBGM();

    // The newest effects asked for, oldest first (at most kEffectHistory).
    const std::vector<EffectRequest>& effectRequests() const { return effectRequests_; }

  private:
    std::vector<EffectRequest> effectRequests_;
};

}  // namespace capy
