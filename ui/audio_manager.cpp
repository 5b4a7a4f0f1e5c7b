/*
 * Runs one audio service for the whole game: music goes to a player the service owns, and each
 * effect to a short-lived object of its own. Awake claims the shared slot that Instance() reads
 * and OnDestroy frees it, so callers must expect nullptr outside that span.
 */
#include "ui/audio_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace capy {

namespace {
eng::Ref<AudioManager> gInstance;

// A missing clip is logged by Resources and answers nullptr: the player then stays silent.
std::shared_ptr<eng::AudioClip> LoadClip(const std::string& name) {
    return eng::Resources::Load<eng::AudioClip>("Audio/" + name);
}
}  // namespace

AudioManager* AudioManager::Instance() {
    return gInstance.get();
}

void AudioManager::Awake() {
    if (!gInstance) {
        gInstance = this;
        bgmSource = gameObject()->AddComponent<eng::AudioSource>();
        world().DontDestroyOnLoad(gameObject());
    } else if (gInstance.get() != this) {
        world().DestroyImmediate(gameObject());
    }
}

void AudioManager::OnDestroy() {
    // A duplicate destroyed by Awake can end up here too; without the comparison it would clear
    // the slot of the surviving service.
    if (gInstance.get() == this) gInstance.reset();
}

void AudioManager::Init() {
    if (bgmSource) return;
    bgmSource = GetComponent<eng::AudioSource>();
    if (!bgmSource) bgmSource = gameObject()->AddComponent<eng::AudioSource>();
}

void AudioManager::PlayBGM(const std::string& name, bool isLoop, float volume) {
    Init();  // the player may have been removed since creation
    eng::AudioSource* src = bgmSource.get();
    src->clip = LoadClip(name);
    src->volume = volume;
    src->loop = isLoop;
    // A stopped service keeps the clip but stays silent until StartBGM; asking a disabled player to
    // play would only be refused.
    if (src->enabled()) src->Play();
}

void AudioManager::PlayEffect(const std::string& name, float volume) {
    eng::GameObject* obj = world().CreateObject("AudioSource");
    auto* src = obj->AddComponent<eng::AudioSource>();
    src->clip = LoadClip(name);
    src->volume = volume;
    src->Play();
    world().Destroy(obj, kEffectLifetime);
    // The oldest request goes before the new one is added, so the list never exceeds 256. Requests
    // are recorded even when their clip is missing.
    if (effectRequests_.size() >= kEffectHistory) effectRequests_.erase(effectRequests_.begin());
    effectRequests_.push_back({name, volume});
}

void AudioManager::PlayClick(const std::string& name) {
    std::shared_ptr<eng::AudioClip> clip = LoadClip(name);
    eng::GameObject* obj = world().FindObject("AudioManager");
    eng::AudioSource* src = obj ? obj->GetComponent<eng::AudioSource>() : nullptr;
    if (!src) {
        eng::Log::Warning("AudioManager: 没有找到 AudioManager 上的音源，点击音效未播放: " + name);
        return;
    }
    // Only the clip changes: volume and loop stay as they were last set on that player.
    src->clip = std::move(clip);
    if (src->enabled()) src->Play();
}

void AudioManager::StopBGM() {
    if (eng::AudioSource* src = bgmSource.get()) src->SetEnabled(false);
}

void AudioManager::StartBGM() {
    if (eng::AudioSource* src = bgmSource.get()) {
        // A track chosen by PlayBGM while the music was stopped is dropped here as well, so
        // PlayBGM has to come after StartBGM to be heard.
        src->clip.reset();
        src->SetEnabled(true);
    }
}

}  // namespace capy
