/*
 * Plays the game frame by frame on a fixed step, then turns the last report and the measured times
 * into an exit code and a JSON summary. RunHeadless drives one GameHost: input goes in first, the
 * world ticks, and the report decides through RunEnded whether another frame follows. Recording
 * and replaying attach to that loop through HeadlessFrameHooks. The screenshot is taken before the
 * host shuts down, and RunSummary still reads the host after that, so the host must outlive both.
 */
#include "host/headless_runner.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "host/frame_stats.h"
#include "host/game_host.h"

namespace capy {
namespace {

// The step never depends on measured time, so game time follows from the frame count alone: 120
// frames are 2 s.
constexpr float kFrameSeconds = 1.0f / 60.0f;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

HeadlessResult RunHeadless(const AppOptions& given, const GameHooks& hooks,
                           std::chrono::steady_clock::time_point processStart,
                           const HeadlessFrameHooks* frameHooks) {
    AppOptions options = given;
    options.headless = true;
    HeadlessResult out;
    GameHost host(options, HostMode::Headless, hooks);
    eng::World& world = host.world();
    AutoplayContext autoplay(&host.ui(), host.options());

    const int frames = options.FramesFor(true);
    FrameStats stats(static_cast<size_t>(frames));
    RunReport report;
    double startupMs = 0.0;
    int ran = 0;
    int settleFrames = 0;
    bool outputFailed = false;  // kept over frames: the scene that reported it may be gone by the end
    if (frameHooks && frameHooks->started) frameHooks->started(host, autoplay);
    while (ran < frames && !world.quitRequested()) {
        if (options.autoplay) {
            autoplay.SetFrame(ran);
            host.hooks().Autoplay(world, autoplay);
        }
        if (frameHooks && frameHooks->beforeTick) frameHooks->beforeTick(ran, host);
        const auto t0 = std::chrono::steady_clock::now();
        world.Tick(kFrameSeconds);
        const auto t1 = std::chrono::steady_clock::now();
        if (frameHooks && frameHooks->afterTick) frameHooks->afterTick(ran, host);
        stats.Record(Ms(t1 - t0));
        // Startup runs from the process start to the end of the first tick, so building the host
        // and the first hooks count towards it.
        if (ran == 0) startupMs = Ms(t1 - processStart);
        ++ran;
        report = host.hooks().Report(world);
        outputFailed = outputFailed || report.outputFailed;
        // Skipping RunEnded leaves the frame limit and a quit request as the ways out of the loop.
        if (frameHooks && frameHooks->runAllFrames) continue;
        // The run ends once the scene has finished showing its result, so the last frame has it.
        if (RunEnded(report, settleFrames)) break;
    }
    if (frameHooks && frameHooks->finished) frameHooks->finished(host, report);

    const std::string shot = options.ScreenshotFor(true);
    bool shotWritten = false;
    if (!shot.empty()) {
        shotWritten = host.render().Screenshot(shot);
        if (!shotWritten) {
            eng::Log::Error("[App] the screenshot could not be written to " + shot);
            out.exitCode = 1;
        }
    }
    const bool saved = host.Shutdown();
    if (!saved || outputFailed) out.exitCode = 1;
    // Set last, so an unplayable scene reports 3 even when a failed save or screenshot has already
    // set 1.
    if (report.result == RunResult::Error) out.exitCode = 3;  // the scene could not be played

    RunFigures figures;
    figures.frames = ran;
    figures.frameMsMedian = stats.Percentile(0.5);
    figures.frameMsP99 = stats.Percentile(0.99);
    figures.startupMs = startupMs;
    figures.screenshot = shotWritten ? shot : std::string();
    figures.saved = saved;
    out.summary = RunSummary(report, options, autoplay.taps(), host, figures);
    return out;
}

bool RunEnded(const RunReport& report, int& settleFrames) {
    constexpr int kMaxSettleFrames = 120;  // a result still settling ends the run after at most 2 s
    // The order matters: the counter rises only for a report that has a result and is still
    // settling. If frame 300 is the first such report, frame 419 brings the count to 120 and play
    // goes on; frame 420 makes it 121 and ends the run.
    return report.result != RunResult::Running && (!report.settling || ++settleFrames > kMaxSettleFrames);
}

nlohmann::ordered_json RunSummary(const RunReport& report, const AppOptions& options, int autoplayTaps,
                                  GameHost& host, const RunFigures& f) {
    nlohmann::ordered_json s;
    s["result"] = std::string(RunResultName(report.result));
    s["scene"] = report.scene;
    s["level"] = report.level != 0 ? report.level : options.level;
    s["taps"] = report.taps != 0 ? report.taps : autoplayTaps;
    s["tickets"] = report.tickets;
    s["time_left"] = report.timeLeft;
    s["frames"] = f.frames;
    s["frame_ms_median"] = f.frameMsMedian;
    s["frame_ms_p99"] = f.frameMsP99;
    s["startup_ms"] = f.startupMs;
    s["seed"] = host.seed();
    s["render"] = host.render().backend().name();
    s["screenshot"] =
        f.screenshot.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(f.screenshot);
    s["store_saved"] = f.saved;
    // Added last, so an extra member with the name of a field above replaces its value.
    for (const auto& [key, value] : report.extra.items()) s[key] = value;
    return s;
}

}  // namespace capy
