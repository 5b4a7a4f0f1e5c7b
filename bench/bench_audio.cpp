// Audio: one 512-frame buffer of eight looping sources (10.7 ms of sound at 48 kHz), and the
// 256-bin spectra of eight sources, as the music stage asks for every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Makes one second of sound, rate frames long, so a whole-number hz ends on a full cycle and loops
// without a jump. i / channels is integer division, giving both samples of a stereo frame the same
// phase: i = 6 and 7 are both frame 3.
std::shared_ptr<eng::AudioClip> Tone(int rate, int channels, double hz) {
    std::vector<int16_t> s(static_cast<size_t>(rate) * channels);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = eng::AudioClip::FromFloat(
            0.1f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * (i / channels) / rate)));
    return std::make_shared<eng::AudioClip>("tone", channels, rate, std::move(s));
}

// audio is bound from world in the initialiser list, so world must stay declared above it.
struct Stage {
    eng::World world;
    eng::AudioSystem& audio;
    std::vector<eng::AudioSource*> sources;

    Stage() : audio(world.AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, 48000, 512)) {
        for (int i = 0; i < 8; ++i) {
            auto* s = world.CreateObject("performer")->AddComponent<eng::AudioSource>();
            // Mixed rates and layouts, so every voice goes through the resampler.
            s->clip = Tone(i % 2 ? 44100 : 22050, i % 2 ? 2 : 1, 220.0 * (i + 1));
            // A clip lasts one second, about 94 buffers of 512 frames at 48 kHz; without looping
            // the voices would run out during the measurement.
            s->loop = true;
            s->Play();
            sources.push_back(s);
        }
        world.Tick(0.1f);
    }
};

void BM_MixEightLoopingSources(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    Stage stage;
    // Two floats for each of the 512 frames; Render is given the count in frames, not floats.
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        stage.audio.mixer().Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512 * 8);  // voice frames
    // 48 frames pass each millisecond, so this is 10.67 ms, the time one Render must stay under to
    // keep up with playback.
    state.counters["buffer_ms"] = 512.0 / 48.0;
}
BENCHMARK(BM_MixEightLoopingSources)->Unit(benchmark::kMicrosecond);

void BM_SpectrumEightSources(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    Stage stage;
    std::vector<float> spectrum(256);
    for (auto _ : state) {
        for (auto* s : stage.sources) {
            s->GetSpectrumData(spectrum.data(), 256, 0, eng::FFTWindow::BlackmanHarris);
            benchmark::DoNotOptimize(spectrum.data());
        }
    }
    // An item is one spectrum, so a frame's worth for the stage is eight items.
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_SpectrumEightSources)->Unit(benchmark::kMicrosecond);

}  // namespace
