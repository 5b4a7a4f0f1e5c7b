// One headless frame of the game host on the empty start scene: every engine system in place,
// drawing with the null backend (0) or the offscreen software renderer (1).
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "host/game_host.h"

namespace {

void BM_HostFrameEmptyScene(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    capy::AppOptions o;
    o.headless = true;
    o.noRender = state.range(0) == 0;
    capy::GameHost host(o, capy::HostMode::Headless, {});
    host.world().Tick(1.0f / 60.0f);
    for (auto _ : state) host.world().Tick(1.0f / 60.0f);
    state.SetLabel(o.noRender ? "null" : "offscreen");
}
BENCHMARK(BM_HostFrameEmptyScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
