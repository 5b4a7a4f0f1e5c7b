#include "music/stage_clock.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "music/beat_manager.h"
#include "music/music_game_manager.h"

namespace capy {

double StageBarSeconds() {
    const MusicGameManager* stage = MusicGameManager::Instance();
    const float bpm =
        stage && stage->MusicObjectData ? stage->MusicObjectData->bpm : MusicObjectDataSO::kDefaultBpm;
    return 4.0 * 60.0 / static_cast<double>(bpm > 0.0f ? bpm : MusicObjectDataSO::kDefaultBpm);
}

namespace {

// The first line of a grid of `step` seconds on the transport at or after now.
uint64_t NextGridFrame(eng::World& world, double step) {
    const eng::AudioSystem* audio = world.GetSystem<eng::AudioSystem>();
    if (!audio) return 0;
    const double rate = audio->sampleRate();
    const double bar = step * rate;
    const BeatManager* beat = world.FindObjectOfType<BeatManager>();
    const double origin = beat ? beat->nextBeatTime * rate : 0.0;
    const double now = static_cast<double>(audio->transportFrames());
    // Bar lines are rounded to whole frames the same way wherever they are computed, so two loops
    // started on different bars are in phase to the sample.
    const double k = std::ceil((now - origin) / bar);
    long long frame = std::llround(origin + k * bar);
    if (static_cast<double>(frame) < now) frame = std::llround(origin + (k + 1.0) * bar);
    return frame > 0 ? static_cast<uint64_t>(frame) : 0;
}

}  // namespace

uint64_t NextBarFrame(eng::World& world) {
    return NextGridFrame(world, StageBarSeconds());
}

uint64_t NextBeatFrame(eng::World& world) {
    return NextGridFrame(world, StageBarSeconds() / 4.0);
}

void PlayOnNextBar(eng::AudioSource& src) {
    src.PlayOnTransport(NextBarFrame(src.world()));
}

}  // namespace capy
