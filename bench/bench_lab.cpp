// The level lab's throughput: one whole game of a level played by the solver in this process,
// headless and without drawing, as a lab worker plays it (items per second = games per second on
// one core). Levels 1, 10, 20 and 30 span the shipped set; "videos" mode, as CI plays it.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "host/game_hooks.h"
#include "tooling/installed_game_hooks.h"
#include "tooling/level_lab.h"

namespace {

void LabGame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const capy::GameHooks hooks = capy::InstalledGameHooks();
    const capy::LabGame game{static_cast<int>(state.range(0)), 1u, "videos"};
    int frames = 0;
    for (auto _ : state) {
        const capy::LabResult r = capy::PlayLabGame(game, hooks);
        frames = r.frames;
        benchmark::DoNotOptimize(r.result);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames"] = frames;
}
BENCHMARK(LabGame)->Arg(1)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
