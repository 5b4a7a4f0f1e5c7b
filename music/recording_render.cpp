#include "music/recording_render.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "music/audio_record_manager.h"
#include "music/beat_manager.h"
#include "music/character.h"
#include "music/mix_tap.h"
#include "music/music_game_manager.h"
#include "music/music_templates.h"
#include "music/stage_celebration.h"

namespace capy {

namespace {

constexpr float kSettleSeconds = 0.5f;  // performers initialise 0.2 s after they become active

}  // namespace

RenderedAudio RenderRecording(const PerformanceRecording& recording, std::shared_ptr<MusicObjectDataSO> set,
                              const RenderSettings& settings) {
    RenderedAudio out;
    out.sampleRate = settings.sampleRate;
    if (!set || !(recording.totalRecordTime > 0.0f) || settings.sampleRate <= 0) {
        eng::Log::Warning("[RenderRecording] 没有可渲染的录音");
        return out;
    }
    const size_t wanted = static_cast<size_t>(std::llround(recording.totalRecordTime * settings.sampleRate));
    if (recording.events.empty()) {  // a take in which nothing happened: its replay is that long a silence
        out.samples.assign(wanted * 2, 0.0f);
        return out;
    }
    RegisterMusicTemplates();
    eng::World world;  // the current world until it goes
    world.random().Seed(settings.seed);
    eng::AudioSystem& audio =
        world.AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, settings.sampleRate, 512);

    AudioRecordManager* recorder = nullptr;
    {
        eng::BuildScope scope(world);
        std::vector<std::string> ids;
        for (const AudioRecordManager::AudioEvent& e : recording.events)
            if (e.eventType != AudioRecordManager::EventType::MuteAll &&  // the stage's, no performer's
                std::find(ids.begin(), ids.end(), e.characterId) == ids.end())
                ids.push_back(e.characterId);
        for (size_t i = 0; i < ids.size(); ++i) {
            eng::GameObject* p = eng::Instantiate(kCharacterTemplate, {static_cast<float>(i), 0.0f, 0.0f},
                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (!p) break;
            p->name = ids[i];
            p->GetComponent<Character>()->characterId = ids[i];
        }
        eng::GameObject* stageObj = world.CreateObject("MusicGameManager");
        auto* stage = stageObj->AddComponent<MusicGameManager>();
        stage->MusicObjectDatas = {set};
        stage->waitTime = settings.waitTime;
        if (eng::GameObject* c = eng::Instantiate(kCelebrationTemplate))
            stage->celebration = c->GetComponent<StageCelebration>();
        if (settings.bpm > 0.0f)
            world.CreateObject("BeatManager")->AddComponent<BeatManager>()->bpm = settings.bpm;
        recorder = world.CreateObject("AudioRecordManager")->AddComponent<AudioRecordManager>();
    }
    const float dt = settings.frameSeconds > 0.0f ? settings.frameSeconds : 1.0f / 60.0f;
    world.TickSeconds(kSettleSeconds, dt);
    if (!recorder->LoadRecording(recording)) return out;
    recorder->Invoke(
        "StartReplay", [recorder] { recorder->StartReplay(); }, 0.0f);

    MixTap tap(&audio);
    out.samples.reserve(wanted * 2);
    const size_t maxFrames = static_cast<size_t>(std::ceil(recording.totalRecordTime / dt)) + 120;
    bool started = false;
    uint64_t firstFrame = 0;  // transport frame of the render's first sample
    std::vector<Character*> cast = world.FindObjectsOfType<Character>(true);
    std::vector<std::pair<const eng::AudioClip*, uint64_t>> seen(cast.size(), {nullptr, 0});
    for (size_t f = 0; f < maxFrames && out.samples.size() < wanted * 2; ++f) {
        world.Tick(dt);
        const int n = tap.Poll();
        if (!started && recorder->isReplaying)
            firstFrame = audio.transportFrames() - static_cast<uint64_t>(n);
        started = started || recorder->isReplaying;
        if (!started) continue;
        for (size_t i = 0; i < cast.size(); ++i) {
            const eng::AudioSource* src = cast[i]->audioSource.get();
            if (!src || !src->onTransport() || !src->clip) continue;
            const std::pair<const eng::AudioClip*, uint64_t> now{src->clip.get(), src->transportStart()};
            if (now == seen[i]) continue;
            seen[i] = now;
            out.loopStarts.push_back({cast[i]->characterId, src->clip,
                                      static_cast<int64_t>(now.second) - static_cast<int64_t>(firstFrame)});
        }
        for (int i = 0; i < n && out.samples.size() < wanted * 2; ++i) {
            out.samples.push_back(tap.left()[i]);
            out.samples.push_back(tap.right()[i]);
        }
    }
    return out;
}

}  // namespace capy
