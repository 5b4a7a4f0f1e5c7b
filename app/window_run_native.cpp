// The desktop and phone window loop: frames paced by the loop itself.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <SDL.h>

#include "app/window_loop.h"
#include "engine/core/log.h"
#include "engine/core/real_clock.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "host/frame_stats.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "host/run_recording.h"

namespace capy {
namespace {

// Frames in a row that changed nothing on screen before the loop starts resting.
constexpr int kStillFramesBeforeRest = 3;

}  // namespace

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
    int stillFrames = 0;
    // A run of --frames frames logs what its frames cost at the end (the whole frame, drawing included).
    FrameStats stats(static_cast<size_t>(std::max(frames, 0)));
    int shown = 0;
    // Replays and the bot count frames, so they run at the full rate.
    const bool mayRest = !recorder && !options.autoplay;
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
        const auto tickStart = clock::now();
        world.Tick(first || recorder ? 1.0f / 60.0f : dt);
        first = false;
        if (frames > 0)
            stats.Record(std::chrono::duration<double, std::milli>(clock::now() - tickStart).count());
        if (recorder) recorder->FrameDone(world);
        const bool changed = host.render().backend().frameChanged();
        shown += changed ? 1 : 0;
        stillFrames = changed ? 0 : stillFrames + 1;
        const auto spent = clock::now() - frameStart;
        if (mayRest && stillFrames >= kStillFramesBeforeRest) {
            // Nothing moves: sleep until input arrives or the next timed thing is due.
            const auto rest = RestAfterStillFrame(
                world.SecondsUntilNextTimed(), std::chrono::duration_cast<std::chrono::microseconds>(spent));
            if (rest.count() > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(rest.count()));
            continue;
        }
        // No vsync (presenting must not block), so pace here: about 60 frames a second.
        if (spent < kFrame)
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(kFrame - spent).count()));
    }
    if (stats.count() > 0) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "[App] window: %zu frames, %d shown, frame median %.3f ms, p99 %.3f ms, longest %.3f ms, "
                      "%zu over 8.3 ms",
                      stats.count(), shown, stats.Percentile(0.5), stats.Percentile(0.99), stats.Percentile(1.0),
                      stats.CountOver(8.3));
        eng::Log::Info(line);
        std::string over;
        for (const auto& [frame, ms] : stats.Over(8.3, 10))
            over += (over.empty() ? "" : ", ") + std::to_string(frame) + ": " + std::to_string(ms);
        if (!over.empty()) eng::Log::Info("[App] window: frames over 8.3 ms (frame: ms): " + over);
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
