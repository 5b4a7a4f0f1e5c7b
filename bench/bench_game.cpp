// The puzzle scene in a headless host: one frame of a dealt level (null drawing and the offscreen
// software renderer), and one decision of the autoplay bot over the board.
#include <benchmark/benchmark.h>

#include "app/game_hooks.h"
#include "app/game_host.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "game/autoplay_bot.h"
#include "game/puzzle_scene.h"
#include "puzzle/brick_manager.h"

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

void BotDecision(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    capy::GameHost host(Options(10, false), capy::HostMode::Headless, capy::InstalledGameHooks());
    host.world().TickFrames(480);
    capy::AutoplayContext ctx(nullptr, host.options());  // presses dropped: the board stays as dealt
    capy::AutoplayBot bot;
    bot.tapEveryFrames = 0;
    for (auto _ : state) bot.Step(host.world(), ctx);
}
BENCHMARK(BotDecision)->Unit(benchmark::kMicrosecond);

}  // namespace
