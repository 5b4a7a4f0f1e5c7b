/*
 * Forwards volume, pause and mix readings to whatever AudioSystem::Find returns, looking it up
 * afresh on each call and keeping no copy. Without a system the getters answer with neutral
 * values, the setters drop the request, and the data reads just run the argument check on the
 * caller's buffer.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

void AudioListener::GetOutputData(float* out, int n, int channel) {
    if (AudioSystem* s = AudioSystem::Find()) {
        s->GetOutputData(out, n, channel);
        return;
    }
    AudioSystem::CheckOutputArgs("AudioListener.GetOutputData", out, n, channel);  // zero-fills
}

void AudioListener::GetSpectrumData(float* out, int n, int channel, FFTWindow window) {
    if (AudioSystem* s = AudioSystem::Find()) {
        s->GetSpectrumData(out, n, channel, window);
        return;
    }
    AudioSystem::CheckSpectrumArgs("AudioListener.GetSpectrumData", out, n, channel);
}

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Find();
    return s ? s->volume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (AudioSystem* s = AudioSystem::Find()) s->SetVolume(volume);
}

bool AudioListener::pause() {
    AudioSystem* s = AudioSystem::Find();
    return s ? s->pause() : false;
}

void AudioListener::SetPause(bool paused) {
    if (AudioSystem* s = AudioSystem::Find()) s->SetPause(paused);
}

void AudioListener::OnEnable() {
    // Counts the active listeners in this component's world and warns from two upward; the warning
    // names the one now being enabled, and nothing is switched off.
    int active = 0;
    for (AudioListener* l : world().FindObjectsOfType<AudioListener>())
        if (l->isActiveAndEnabled()) ++active;
    if (active > 1)
        Log::Warning("AudioListener: " + std::to_string(active) + " listeners are active; the scene should have one (\"" +
                     gameObject()->name + "\")");
}

}  // namespace eng
