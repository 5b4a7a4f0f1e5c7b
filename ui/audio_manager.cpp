#include "ui/audio_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "engine/resources/resources.h"
#include "engine/storage/key_value_store.h"

namespace capy {

using Single = eng::WorldSingleton<AudioManager>;

namespace {

// A missing clip is logged by Resources and answers nullptr: the player then stays silent.
std::shared_ptr<eng::AudioClip> LoadClip(const std::string& name) {
    return eng::Resources::Load<eng::AudioClip>("Audio/" + name);
}
}  // namespace

AudioManager* AudioManager::Instance() {
    return Single::Get();
}

void AudioManager::Awake() {
    if (!Single::Get()) {
        Single::Claim(this, this);
        bgmSource = gameObject()->AddComponent<eng::AudioSource>();
        world().DontDestroyOnLoad(gameObject());
        musicOn_ = LoadSwitch(kMusicKey);
        soundOn_ = LoadSwitch(kSoundKey);
        ApplyMusicSwitch();
    } else if (Single::Get() != this) {
        world().DestroyImmediate(gameObject());
    }
}

void AudioManager::OnDestroy() {
    Single::Release(this, this);
}

void AudioManager::Init() {
    if (!bgmSource) bgmSource = GetComponent<eng::AudioSource>();
    if (!bgmSource) bgmSource = gameObject()->AddComponent<eng::AudioSource>();
    ApplyMusicSwitch();
}

bool AudioManager::LoadSwitch(const char* key) const {
    const eng::KeyValueStore* store = world().GetSystem<eng::KeyValueStore>();
    if (!store || !store->HasKey(key)) return true;
    const int value = store->GetInt(key, -1);
    if (value == 0 || value == 1) return value == 1;
    eng::Log::Warning(std::string("AudioManager: 存档里的 \"") + key + "\" 不是 0 或 1，按打开处理");
    return true;
}

void AudioManager::SaveSwitch(const char* key, bool on) {
    eng::KeyValueStore* store = world().GetSystem<eng::KeyValueStore>();
    if (!store) {
        eng::Log::Warning(std::string("AudioManager: 没有存档，\"") + key + "\" 只在本次运行有效");
        return;
    }
    store->SetInt(key, on ? 1 : 0);
    store->Save();  // logs itself when the write fails; the value then waits for the next save
}

void AudioManager::ApplyMusicSwitch() {
    if (eng::AudioSource* src = bgmSource.get()) src->mute = !musicOn_;
}

void AudioManager::SetMusicOn(bool on) {
    musicOn_ = on;
    ApplyMusicSwitch();
    SaveSwitch(kMusicKey, on);
}

void AudioManager::SetSoundOn(bool on) {
    soundOn_ = on;
    if (!on)
        for (const eng::Ref<eng::AudioSource>& r : liveEffects_)
            if (eng::AudioSource* src = r.get()) src->Stop();
    SaveSwitch(kSoundKey, on);
}

void AudioManager::PrepareBGM(const std::string& name) {
    (void)LoadClip(name);
}

void AudioManager::PlayBGM(const std::string& name, bool isLoop, float volume) {
    Init();  // the player may have been removed since creation
    eng::AudioSource* src = bgmSource.get();
    src->clip = LoadClip(name);
    src->volume = volume;
    src->loop = isLoop;
    // Switched off, the music still starts, muted, so switching it on is heard where it is by then.
    // A stopped service keeps the clip but stays silent until StartBGM; asking a disabled player to
    // play would only be refused.
    if (src->enabled()) src->Play();
}

void AudioManager::PlayEffect(const std::string& name, float volume) {
    if (effectRequests_.size() >= kEffectHistory) effectRequests_.erase(effectRequests_.begin());
    effectRequests_.push_back({name, volume, soundOn_});
    if (!soundOn_) return;
    std::erase_if(liveEffects_, [](const eng::Ref<eng::AudioSource>& r) { return !r; });
    eng::GameObject* obj = world().CreateObject("AudioSource");
    auto* src = obj->AddComponent<eng::AudioSource>();
    src->clip = LoadClip(name);
    src->volume = volume;
    src->Play();
    world().Destroy(obj, kEffectLifetime);
    liveEffects_.emplace_back(src);
}

void AudioManager::PlayClick(const std::string& name) {
    if (!soundOn_) return;
    std::shared_ptr<eng::AudioClip> clip = LoadClip(name);
    eng::GameObject* obj = world().FindObject("AudioManager");
    eng::AudioSource* src = obj ? obj->GetComponent<eng::AudioSource>() : nullptr;
    if (!src) {
        eng::Log::Warning("AudioManager: 没有找到 AudioManager 上的音源，点击音效未播放: " + name);
        return;
    }
    src->clip = std::move(clip);
    // A click is an effect: heard even when it lands on the muted music player (the next PlayBGM
    // mutes it again).
    src->mute = false;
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
