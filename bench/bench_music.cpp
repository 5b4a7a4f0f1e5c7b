// The music stage: eight performing performers listening to their own sound for one frame (each
// takes its 256-bin spectrum, measures its high band and decides whether to animate), and one
// 512-frame buffer (10.7 ms at 48 kHz) of eight performers' loops from a real music set.
// Aims: listening at most 0.15 ms a frame; mixing at most 5 % of the buffer (0.53 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "music/character.h"
#include "music/music_game_manager.h"
#include "music/music_object_data_so.h"

namespace {

struct MusicStage {
    eng::World world;
    eng::AudioSystem& audio;
    capy::MusicGameManager* stage = nullptr;
    std::vector<capy::Character*> cast;

    MusicStage() : audio(world.AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, 48000, 512)) {
        auto sets = capy::MusicObjectDataSO::LoadAll();
        stage = world.CreateObject("MusicGameManager")->AddComponent<capy::MusicGameManager>();
        stage->MusicObjectDatas = sets;
        stage->MusicObjectData = sets.empty() ? nullptr : sets[0];
        stage->waitTime = 0.1f;
        for (int i = 0; i < 8; ++i) {
            eng::BuildScope scope(world);
            std::string name = "P";  // (not "P" + ...: GCC 12 warns falsely about that at -O2)
            name += std::to_string(i);
            eng::GameObject* o = world.CreateObject(name);
            o->AddComponent<eng::Animator>();
            o->AddComponent<eng::SpriteRenderer>();
            o->AddComponent<eng::AudioSource>();
            world.CreateObject("TipMenu", o);
            cast.push_back(o->AddComponent<capy::Character>());
        }
        world.TickSeconds(0.3);
        for (int i = 0; i < 8; ++i) cast[static_cast<size_t>(i)]->UpdateCharacter(std::to_string(i + 1));
        world.TickSeconds(1.0);  // all eight are playing and listening
    }
    bool ok() const {
        for (const auto* c : cast)
            if (!c->audioSource->isPlaying() || !c->animator->hasController()) return false;
        return true;
    }
};

void BM_MusicEightPerformersListen(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    MusicStage s;
    if (!s.ok()) {
        state.SkipWithError("the performers are not playing (are the music assets built?)");
        return;
    }
    for (auto _ : state) {
        for (capy::Character* c : s.cast) c->Update();
        benchmark::DoNotOptimize(s.cast.front()->spectrumData.data());
    }
    state.counters["aim_ms"] = 0.15;
}
BENCHMARK(BM_MusicEightPerformersListen)->Unit(benchmark::kMicrosecond);

void BM_MusicMixEightPerformers(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    MusicStage s;
    if (!s.ok()) {
        state.SkipWithError("the performers are not playing (are the music assets built?)");
        return;
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        s.audio.mixer().Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["buffer_ms"] = 512.0 / 48.0;
    state.counters["aim_ms"] = 0.05 * 512.0 / 48.0;
}
BENCHMARK(BM_MusicMixEightPerformers)->Unit(benchmark::kMicrosecond);

}  // namespace
