// The web page's loop: the browser calls one frame per animation frame (emscripten_set_main_loop),
// so nothing here waits. A run given --autoplay or --frames (the page's query string) ends by the
// headless rules and hands its summary to the page (Module.capyReport) and to the console.
#include <emscripten.h>

#include <iostream>
#include <memory>

#include <SDL.h>

#include "app/window_loop.h"
#include "engine/core/log.h"
#include "engine/core/real_clock.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/resources/json_util.h"
#include "host/frame_stats.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "host/headless_runner.h"
#include "host/run_recording.h"

namespace capy {
namespace {

struct PageRun {
    explicit PageRun(GameHost& h)
        : host(h),
          input(h),
          autoplay(&h.ui(), h.options()),
          automated(h.options().autoplay || h.options().frames.has_value()),
          frames(h.options().FramesFor(automated)) {}
    GameHost& host;
    WindowInput input;
    AutoplayContext autoplay;
    eng::RealClock clock;
    FrameStats stats;
    RunReport report;
    bool automated;
    int frames;
    int ran = 0;
    int settleFrames = 0;
    double firstFrameMs = 0.0;
    bool over = false;
};

void Finish(PageRun& run) {
    run.over = true;
    emscripten_cancel_main_loop();
    const bool saved = run.host.Shutdown();
    if (!run.automated) return;
    RunFigures figures;
    figures.frames = run.ran;
    figures.frameMsMedian = run.stats.Percentile(0.5);
    figures.frameMsP99 = run.stats.Percentile(0.99);
    figures.startupMs = run.firstFrameMs;
    figures.saved = saved;
    const std::string text =
        eng::json::Dump(RunSummary(run.report, run.host.options(), run.autoplay.taps(), run.host, figures));
    std::cout << text << std::endl;
    EM_ASM(
        {
            if (Module.capyReport) Module.capyReport(UTF8ToString($0));
        },
        text.c_str());
}

void Frame(void* arg) {
    PageRun& run = *static_cast<PageRun*>(arg);
    if (run.over) return;
    eng::World& world = run.host.world();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!run.input.Handle(e)) return Finish(run);
    }
    if (run.host.options().autoplay) {
        run.autoplay.SetFrame(run.ran);
        run.host.hooks().Autoplay(world, run.autoplay);
    }
    const double t0 = emscripten_get_now();
    const float dt = run.clock.Lap();
    // The bots play on the fixed clock, as headless, so a seed plays the same game in every browser.
    world.Tick(run.ran == 0 || run.automated ? 1.0f / 60.0f : dt);
    const double t1 = emscripten_get_now();
    run.stats.Record(t1 - t0);
    if (run.ran == 0) {
        // Milliseconds since the page began to load (the browser's clock starts there).
        run.firstFrameMs = t1;
        EM_ASM(
            {
                if (Module.capyFirstFrame) Module.capyFirstFrame($0);
            },
            t1);
    }
    ++run.ran;
    if (!run.automated) {
        if (world.quitRequested()) Finish(run);
        return;
    }
    run.report = run.host.hooks().Report(world);
    if (RunEnded(run.report, run.settleFrames) || (run.frames > 0 && run.ran >= run.frames) ||
        world.quitRequested())
        Finish(run);
}

}  // namespace

int RunWindowed(GameHost& host, RunRecorder* recorder) {
    if (recorder) eng::Log::Warning("[App] a web page keeps no recording (--record is ignored)");
    // The page's run lives as long as the page: main never returns to destroy it.
    auto* run = new PageRun(host);
    emscripten_set_main_loop_arg(Frame, run, 0, 1);
    return 0;
}

}  // namespace capy
