// The lobby in a headless host: one frame at rest and one while the draw's highlight runs (null
// drawing), and one frame drawn by the offscreen software renderer.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "game/lobby_scene.h"
#include "game/register_game_scenes.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "progress/card_draw_animation.h"
#include "tooling/installed_game_hooks.h"

namespace {

capy::AppOptions LobbyOptions(bool render) {
    capy::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.scene = capy::kLobbySceneIndex;
    o.noRender = !render;
    if (render) o.screenshot = "unused.png";  // asks the host for the offscreen renderer
    return o;
}

// range(0): 1 while the highlight runs (restarted whenever it stops); range(1): 1 to draw pixels.
void LobbyFrame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    capy::GameHost host(LobbyOptions(state.range(1) != 0), capy::HostMode::Headless,
                        capy::InstalledGameHooks());
    eng::World& world = host.world();
    world.TickFrames(10);
    auto* lobby = world.FindObjectOfType<capy::LobbyScene>();
    capy::CardDrawAnimation* draw = lobby ? lobby->cardDraw.get() : nullptr;
    if (!draw) {
        state.SkipWithError("no lobby");
        return;
    }
    const bool drawing = state.range(0) != 0;
    for (auto _ : state) {
        if (drawing && !draw->isAnimating) draw->StartDrawAnimation();
        world.Tick(1.0f / 60.0f);
    }
    state.SetLabel(std::string(drawing ? "drawing, " : "at rest, ") + host.render().backend().name());
}
BENCHMARK(LobbyFrame)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
