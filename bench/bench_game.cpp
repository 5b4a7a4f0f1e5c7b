// The puzzle scene in a headless host: one frame of a dealt level (null drawing and the offscreen
// software renderer), and one look and plan of the solver over the board.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "game/puzzle_scene.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "puzzle/brick_manager.h"
#include "tooling/installed_game_hooks.h"
#include "tooling/player_view.h"
#include "tooling/solver_plan.h"

namespace {

capy::AppOptions Options(int level, bool render) {
    capy::AppOptions o;
    o.headless = true;
    o.level = level;
    o.levelGiven = true;
    o.seed = 1;
    o.noRender = !render;
    if (render) o.screenshot = "unused.png";  // asks the host for the offscreen renderer
    return o;
}

void DealtLevelFrame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    capy::GameHost host(Options(static_cast<int>(state.range(0)), state.range(1) != 0),
                        capy::HostMode::Headless, capy::InstalledGameHooks());
    host.world().TickFrames(480);  // the deal and the settling
    for (auto _ : state) host.world().Tick(1.0f / 60.0f);
    state.SetLabel(host.render().backend().name());
}
BENCHMARK(DealtLevelFrame)->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMicrosecond);

// One look of the solver at a dealt level (the picker under every tile in play) and its plan.
void SolverLookAndPlan(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    capy::GameHost host(Options(static_cast<int>(state.range(0)), false), capy::HostMode::Headless,
                        capy::InstalledGameHooks());
    host.world().TickFrames(480);
    capy::PuzzleScene* scene = host.world().FindObjectOfType<capy::PuzzleScene>();
    for (auto _ : state) {
        const capy::PlayerView view = capy::Observe(host.world(), *scene);
        benchmark::DoNotOptimize(capy::PlanNext(view, capy::SolverMode::Free));
    }
}
BENCHMARK(SolverLookAndPlan)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
