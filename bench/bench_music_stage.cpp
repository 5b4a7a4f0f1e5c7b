// The music stage (scene 2) in a headless host: one frame with five performers playing (null drawing
// and drawn by the offscreen software renderer); and the offline render of a full 30 s recording
// (seven performers, mutes and a solo) into 44.1 kHz sound, against real time.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "game/music_scene.h"
#include "game/register_game_scenes.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "music/character.h"
#include "music/music_game_manager.h"
#include "music/music_object_data_so.h"
#include "music/performance_code.h"
#include "music/recording_render.h"
#include "tooling/installed_game_hooks.h"

namespace {

// Both cases share seed 1 and the same scene, so they differ only in drawing: noRender and the
// screenshot name switch together.
capy::AppOptions StageOptions(bool render) {
    capy::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.scene = capy::kMusicSceneIndex;
    o.noRender = !render;
    if (render) o.screenshot = "unused.png";  // asks the host for the offscreen renderer
    return o;
}

// Opening the stage: the host built on scene 2 and its first frame; range(0) 1 also waits until the
// chosen set's sounds are decoded (they are decoded in the background and needed 2 s after a drop).
void MusicStageOpen(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    for (auto _ : state) {
        capy::GameHost host(StageOptions(false), capy::HostMode::Headless, capy::InstalledGameHooks());
        host.world().TickFrames(1);
        if (state.range(0) == 0) continue;
        auto* scene = host.world().FindObjectOfType<capy::MusicScene>();
        const capy::MusicObjectDataSO* set =
            scene && scene->stage ? scene->stage->MusicObjectData.get() : nullptr;
        if (!set) {
            state.SkipWithError("no stage");
            return;
        }
        for (const auto& e : set->musicObjectDataList)
            for (const auto& c : e.audioClips)
                if (c) benchmark::DoNotOptimize(c->samples().data());
    }
}
BENCHMARK(MusicStageOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): 1 to draw pixels.
void MusicStageFrame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    capy::GameHost host(StageOptions(state.range(0) != 0), capy::HostMode::Headless,
                        capy::InstalledGameHooks());
    eng::World& world = host.world();
    world.TickFrames(30);
    auto* scene = world.FindObjectOfType<capy::MusicScene>();
    // SkipWithError does not leave the function, so the return is what keeps a null scene or a
    // short performers list from being indexed below.
    if (!scene || scene->performers.size() < 5) {
        state.SkipWithError("no stage");
        return;
    }
    // Sound ids count from 1, so performers 0 to 4 get "1" to "5".
    for (int i = 0; i < 5; ++i)
        scene->performers[static_cast<size_t>(i)]->UpdateCharacter(std::to_string(i + 1));
    // This wait runs before the timed loop, and the check after it demands exactly five playing,
    // so no frame is measured with a partly filled stage.
    world.TickSeconds(2.5);
    if (scene->performersPlaying() != 5) {
        state.SkipWithError("the performers are not playing (are the music assets built?)");
        return;
    }
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetLabel(host.render().backend().name());
}
BENCHMARK(MusicStageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void MusicRenderThirtySeconds(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    auto sets = capy::MusicObjectDataSO::LoadAll();
    if (sets.empty()) {
        state.SkipWithError("no music sets (are the music assets built?)");
        return;
    }
    using Type = capy::PerformanceRecorder::EventType;
    capy::PerformanceRecording rec;
    rec.totalRecordTime = 30.0f;
    rec.beatPhase = 1.0;
    const std::vector<std::string>& ids = capy::MusicStagePerformerIds();
    // Placements fall 0.8 s apart from 0.6 s on: with seven ids the last comes at 0.6 + 0.8 * 6 =
    // 5.4 s, well before the first mute at 12 s. Events are appended in rising time order.
    for (size_t i = 0; i < ids.size(); ++i)
        rec.events.push_back(
            {0.6f + 0.8f * static_cast<float>(i), ids[i], std::to_string(i + 1), Type::PlaceMusicBox, 0});
    rec.events.push_back({12.0f, ids[1], "2", Type::Mute, 0});
    rec.events.push_back({16.0f, ids[0], "1", Type::MuteOthers, 0});
    rec.events.push_back({20.0f, ids[0], "1", Type::MuteOthers, 0});
    rec.events.push_back({24.0f, ids[1], "2", Type::UnMute, 0});
    capy::RenderSettings settings;
    // One phrase counts as one beat: a 2 s phrase would give 60 / 2 = 30 bpm. The empty check
    // above makes sets[0] valid here.
    settings.bpm = static_cast<float>(60.0 / sets[0]->PhraseSeconds());
    double seconds = 0.0;
    for (auto _ : state) {
        const capy::RenderedAudio a = capy::RenderRecording(rec, sets[0], settings);
        seconds = a.seconds();
        benchmark::DoNotOptimize(a.samples.data());
    }
    // Dividing this by the time per iteration gives the speed against real time: 30 s rendered in
    // 300 ms would be 100 times.
    state.counters["audio_s"] = seconds;
}
// The count is fixed at three because each iteration renders the whole recording.
BENCHMARK(MusicRenderThirtySeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
