// The desktop and phone window loop: frames paced by the loop itself.
#include <chrono>

#include <SDL.h>

#include "app/game_hooks.h"
#include "app/game_host.h"
#include "app/run_recording.h"
#include "app/window_loop.h"
#include "engine/core/log.h"
#include "engine/core/real_clock.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace capy {

int RunWindowed(GameHost& host, RunRecorder* recorder) {
    using clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16'667);
    const AppOptions& options = host.options();
    eng::World& world = host.world();
    WindowInput input(host);
    AutoplayContext autoplay(&host.ui(), options);
    input.SetRecorder(recorder);
    autoplay.SetRecorder(recorder);
    eng::RealClock realClock;
    const int frames = options.FramesFor(false);
    bool first = true;
    for (int f = 0; (frames == 0 || f < frames) && !world.quitRequested(); ++f) {
        const auto frameStart = clock::now();
        if (recorder) recorder->SetFrame(f);
        SDL_Event e;
        bool running = true;
        while (running && SDL_PollEvent(&e)) running = input.Handle(e);
        if (!running) break;
        if (options.autoplay) {
            autoplay.SetFrame(f);
            host.hooks().Autoplay(world, autoplay);
        }
        const float dt = realClock.Lap();
        world.Tick(first || recorder ? 1.0f / 60.0f : dt);
        first = false;
        if (recorder) recorder->FrameDone(world);
        // No vsync (presenting must not block), so pace here: about 60 frames a second.
        const auto spent = clock::now() - frameStart;
        if (spent < kFrame)
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(kFrame - spent).count()));
    }
    int code = 0;
    if (recorder) {
        std::string error;
        if (!recorder->Finish(world, host.hooks().Report(world), options.record, error)) {
            eng::Log::Error("[App] " + error);
            code = 1;
        }
    }
    if (!options.screenshot.empty() && !host.render().Screenshot(options.screenshot)) code = 1;
    if (!host.Shutdown()) code = 1;
    return code;
}

}  // namespace capy
