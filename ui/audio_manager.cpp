#include "ui/audio_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace capy {

namespace {
eng::Ref<AudioManager> gInstance;
}

AudioManager* AudioManager::Instance() { return gInstance.get(); }

void AudioManager::Awake() {
    if (!gInstance) {
        gInstance = this;
        world().DontDestroyOnLoad(gameObject());
    } else if (gInstance.get() != this) {
        world().DestroyImmediate(gameObject());
    }
}

void AudioManager::OnDestroy() {
    if (gInstance.get() == this) gInstance.reset();
}

void AudioManager::PlayEffect(const std::string& name, float volume) {
    // Each effect gets its own throw-away object so effects overlap freely.
    eng::GameObject* source = world().CreateObject("AudioSource");
    world().Destroy(source, 2.0f);
    effectRequests_.push_back({name, volume});
}

}  // namespace capy
