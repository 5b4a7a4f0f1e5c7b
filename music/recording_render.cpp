/*
 * Replays a recording in a private offline world and collects its mixed sound. The constructor
 * settles takes that need no replay; otherwise Step builds the stage, lets the performers settle,
 * starts the replay and then renders frame by frame until the wanted length is reached. Step can
 * be called again and again with a time budget, and it makes the offline world current just for
 * its own duration. TakeResult hands over the sound once the phase is Done.
 */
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

struct RecordingRender::Stage {
    std::unique_ptr<eng::World> world;
    eng::AudioSystem* audio = nullptr;
    AudioRecordManager* recorder = nullptr;
    std::unique_ptr<MixTap> tap;  // before the world goes
    std::vector<Character*> cast;
    // Runs parallel to `cast`: the clip and transport start last noted for each performer.
    std::vector<std::pair<const eng::AudioClip*, uint64_t>> seen;
    size_t frame = 0, maxFrames = 0;
    bool started = false;
    uint64_t firstFrame = 0;  // transport frame of the render's first sample
};

RecordingRender::RecordingRender(PerformanceRecording recording, std::shared_ptr<MusicObjectDataSO> set,
                                 const RenderSettings& settings)
    : recording_(std::move(recording)), set_(std::move(set)), settings_(settings) {
    out_.sampleRate = settings_.sampleRate;
    // The negated comparison also refuses a length that is NaN.
    if (!set_ || !(recording_.totalRecordTime > 0.0f) || settings_.sampleRate <= 0) {
        eng::Log::Warning("[RenderRecording] 没有可渲染的录音");
        phase_ = Phase::Done;
        return;
    }
    // Counts samples, not frames, hence the 2 for left and right: 2 s at 48000 Hz gives 192000.
    wanted_ = static_cast<size_t>(std::llround(recording_.totalRecordTime * settings_.sampleRate)) * 2;
    if (recording_.events.empty()) {  // a take in which nothing happened: its replay is that long a silence
        out_.samples.assign(wanted_, 0.0f);
        phase_ = Phase::Done;
    }
    dt_ = settings_.frameSeconds > 0.0f ? settings_.frameSeconds : 1.0f / 60.0f;
}

RecordingRender::~RecordingRender() {
    if (!stage_) return;
    // The offline objects go as they would have gone in their own world: current while they do.
    eng::World::CurrentScope scope(stage_->world.get());
    stage_.reset();
}

void RecordingRender::Build() {
    RegisterMusicTemplates();
    stage_ = std::make_unique<Stage>();
    Stage& st = *stage_;
    // Puts the caller's world back as the current one when this function returns, or none if there
    // was none.
    eng::World::CurrentScope keep(eng::World::HasCurrent() ? &eng::World::Current() : nullptr);
    st.world = std::make_unique<eng::World>();  // current until `keep` ends
    eng::World& world = *st.world;
    // Seeded before any object exists, so draws made while the stage is built follow the seed as
    // well.
    world.random().Seed(settings_.seed);
    st.audio = &world.AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, settings_.sampleRate, 512);
    eng::BuildScope scope(world);
    std::vector<std::string> ids;
    // One performer per different id, in order of first appearance. A mute all carries an empty id
    // and would otherwise add a performer without a name.
    for (const AudioRecordManager::AudioEvent& e : recording_.events)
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
    // The take's set is the single entry here, so the recording's setIndex plays no part in
    // building this stage.
    stage->MusicObjectDatas = {set_};
    stage->waitTime = settings_.waitTime;
    if (eng::GameObject* c = eng::Instantiate(kCelebrationTemplate))
        stage->celebration = c->GetComponent<StageCelebration>();
    // Without a positive tempo the stage gets no BeatManager at all.
    if (settings_.bpm > 0.0f)
        world.CreateObject("BeatManager")->AddComponent<BeatManager>()->bpm = settings_.bpm;
    st.recorder = world.CreateObject("AudioRecordManager")->AddComponent<AudioRecordManager>();
}

bool RecordingRender::Step(std::chrono::steady_clock::duration budget) {
    if (phase_ == Phase::Done) return true;
    const auto until = std::chrono::steady_clock::now() + budget;
    if (phase_ == Phase::Build) {
        Build();
        phase_ = Phase::Settle;
    }
    Stage& st = *stage_;
    eng::World::CurrentScope scope(st.world.get());
    eng::World& world = *st.world;
    do {
        if (phase_ == Phase::Settle) {
            // The small tolerance lets a sum of frame times that rounds to just under 0.5 count as
            // reached. `continue` jumps to the loop's condition, so the budget is tested after
            // each settling tick too.
            if (world.time().unscaledTime < kSettleSeconds - 1e-9) {
                world.Tick(dt_);
                continue;
            }
            // A recording that will not load ends the render with no samples, which
            // RecordingExport reports as not rendered.
            if (!st.recorder->LoadRecording(recording_)) {
                phase_ = Phase::Done;
                break;
            }
            AudioRecordManager* recorder = st.recorder;
            // The start is scheduled, not called here, so RenderFrame waits for isReplaying before
            // it keeps any sound.
            recorder->Invoke(
                "StartReplay", [recorder] { recorder->StartReplay(); }, 0.0f);
            st.tap = std::make_unique<MixTap>(st.audio);
            out_.samples.reserve(wanted_);
            // A stop in case the replay never starts or falls short: 10 s at 60 frames a second
            // allows 600 + 120 = 720 ticks.
            st.maxFrames = static_cast<size_t>(std::ceil(recording_.totalRecordTime / dt_)) + 120;
            st.cast = world.FindObjectsOfType<Character>(true);
            st.seen.assign(st.cast.size(), {nullptr, 0});
            phase_ = Phase::Render;
        }
        if (st.frame >= st.maxFrames || out_.samples.size() >= wanted_) {
            phase_ = Phase::Done;
            break;
        }
        RenderFrame();
    } while (std::chrono::steady_clock::now() < until);
    // The budget is tested after the work, so a call does at least one tick's worth even with a
    // budget of zero, and slow ticks can overrun it.
    return phase_ == Phase::Done;
}

void RecordingRender::RenderFrame() {
    Stage& st = *stage_;
    ++st.frame;
    // The tick has to come first, as it produces the sound that the tap then hands out as `n`
    // frames.
    st.world->Tick(dt_);
    const int n = st.tap->Poll();
    // The transport stands at the end of this tick's sound, so going back `n` frames finds its
    // first sample: at 24800 with 800 frames, that is 24000.
    if (!st.started && st.recorder->isReplaying)
        st.firstFrame = st.audio->transportFrames() - static_cast<uint64_t>(n);
    // Stays true once set, so sound after the replay's end still counts towards the wanted length.
    st.started = st.started || st.recorder->isReplaying;
    if (!st.started) return;
    for (size_t i = 0; i < st.cast.size(); ++i) {
        const eng::AudioSource* src = st.cast[i]->audioSource.get();
        if (!src || !src->onTransport() || !src->clip) continue;
        const std::pair<const eng::AudioClip*, uint64_t> now{src->clip.get(), src->transportStart()};
        // A loop that simply plays on keeps its clip and start, so it is listed once; a new clip
        // or a restart is listed again.
        if (now == st.seen[i]) continue;
        st.seen[i] = now;
        out_.loopStarts.push_back({st.cast[i]->characterId, src->clip,
                                   static_cast<int64_t>(now.second) - static_cast<int64_t>(st.firstFrame)});
    }
    // Stops at the wanted length even in the middle of a tick. Samples are added in pairs, left
    // then right, so the channels stay aligned.
    for (int i = 0; i < n && out_.samples.size() < wanted_; ++i) {
        out_.samples.push_back(st.tap->left()[i]);
        out_.samples.push_back(st.tap->right()[i]);
    }
}

// Gives an empty result before the render is done. The sound is moved out, so a second call gets
// the sample rate but no samples.
RenderedAudio RecordingRender::TakeResult() {
    if (phase_ != Phase::Done) return {};
    RenderedAudio r = std::move(out_);
    out_ = {};
    out_.sampleRate = r.sampleRate;
    return r;
}

RenderedAudio RenderRecording(const PerformanceRecording& recording, std::shared_ptr<MusicObjectDataSO> set,
                              const RenderSettings& settings) {
    RecordingRender render(recording, std::move(set), settings);
    // Runs the whole render in the calling thread. The budget is so long that one Step normally
    // finishes; the loop covers the case where it does not.
    while (!render.Step(std::chrono::hours(1))) {
    }
    return render.TakeResult();
}

}  // namespace capy
