#pragma once
// AudioManager: the one service that plays the background music and short effects, reached through
// Instance(). Clips are resources "Audio/" + name. Music plays on bgmSource, a player owned by the
// service; every effect gets a throw-away "AudioSource" object that is destroyed 2 s later.
// The first service survives scene changes; a later copy destroys its own object at creation.
//
// Two switches the player sets, kept in the store as ints (1 on, 0 off; absent: on): "MusicOn"
// mutes bgmSource, which keeps playing and its place, so switching back on is heard at once;
// "SoundOn" refuses new effects and click sounds and stops the ones still sounding. Players other
// scenes own (the music stage's performers) are not the service's and are never touched.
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
        bool played = true;  // false: asked for while the sound was switched off
    };
    static constexpr float kEffectLifetime = 2.0f;       // seconds an effect's object lives
    static constexpr size_t kEffectHistory = 256;        // effects remembered in effectRequests()
    static constexpr const char* kMusicKey = "MusicOn";  // store key of the music switch
    static constexpr const char* kSoundKey = "SoundOn";  // store key of the effects switch

    eng::Ref<eng::AudioSource> bgmSource;  // the music player

    // The live service, or nullptr.
    static AudioManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    // Makes sure bgmSource exists: the first player on this object, else a new one.
    void Init();
    // The player's switches as loaded from the store at creation and set since.
    bool IsMusicOn() const { return musicOn_; }
    bool IsSoundOn() const { return soundOn_; }
    // Switches the background music on or off at once and commits "MusicOn"; the clip and its
    // place are kept, so the music goes on where it is.
    void SetMusicOn(bool on);
    // Switches the effects on or off at once (an effect still sounding stops) and commits "SoundOn".
    void SetSoundOn(bool on);
    // Reads the clip "Audio/" + name ahead of its PlayBGM (kept by the resources cache), so the
    // frame that starts the music does not read the file. No service needed.
    static void PrepareBGM(const std::string& name);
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
    // A switch from the store: 1 on, 0 off; absent (or no store) on; anything else on, logged.
    bool LoadSwitch(const char* key) const;
    void SaveSwitch(const char* key, bool on);
    // bgmSource is muted exactly while the music is switched off.
    void ApplyMusicSwitch();

    std::vector<EffectRequest> effectRequests_;
    std::vector<eng::Ref<eng::AudioSource>> liveEffects_;  // effect players not yet destroyed
    bool musicOn_ = true;
    bool soundOn_ = true;
};

}  // namespace capy
