#pragma once
// AudioManager: the one service that plays music and short effects, reached through Instance().
// Until the engine's mixer is wired in, an effect only creates its short-lived "AudioSource" object
// and is remembered in effectRequests(), so callers and tests see what was asked to play.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace capy {

class AudioManager : public eng::Component {
public:
    struct EffectRequest {
        std::string name;
        float volume;
    };

    // The live service, or nullptr.
    static AudioManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    // Plays the clip "Audio/" + name once at `volume` (callers use 0.5 to 2).
    void PlayEffect(const std::string& name, float volume);

    const std::vector<EffectRequest>& effectRequests() const { return effectRequests_; }

private:
    std::vector<EffectRequest> effectRequests_;
};

}  // namespace capy
