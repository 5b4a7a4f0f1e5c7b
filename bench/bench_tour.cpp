// The tour: one game through all four scenes, drawn offscreen, with the switches between them as a
// player makes them: the start screens (consent agreed, the loading page), the lobby (a card drawn,
// the collection), the music stage (a take, its WAV export), puzzle level 1 played by the solver,
// then level 30. Every frame over the 120 Hz budget (8.3 ms) of wall time is printed on stderr with
// its scene, the step of the tour, the main thread's processor time in it (cpu_ms: what the frame
// itself cost, apart from time the system gave to other programs) and how often the thread waited
// (waits: blocked on a file, a lock, another thread) or was put off the processor (preempted); counters:
// frames, over_budget (frames over 8.3 ms of wall time), over_budget_cpu (of processor time), worst_ms,
// worst_cpu_ms and the worst frame of each step (worst_<step>_ms).
//   ./build/release/bin/capy_bench --benchmark_filter=Tour/
// It uses only long-standing game interfaces, so it can be dropped into an earlier revision's tree
// to list that revision's long frames the same way.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "game/lobby_scene.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "progress/data_manager.h"
#include "tooling/installed_game_hooks.h"
#include "ui/scene_trigger.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 120.0;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Processor time of the calling thread, ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times the calling thread gave up the processor waiting for something (voluntary) and was put
// off it for another program (involuntary).
struct Switches {
    long waited = 0, preempted = 0;
};
Switches ThreadSwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_nvcsw, u.ru_nivcsw};
}

struct TourStep {
    const char* name;
    // Called once before the step's first frame (a switch starts here); may be empty.
    std::function<void(capy::GameHost&)> begin;
    // True once the step is over; checked after every frame.
    std::function<bool(capy::GameHost&, const capy::RunReport&)> done;
    int maxFrames;
    bool bots = true;  // the scene's bot plays during the step
};

// Opens `scene` the way the game's buttons do (loading in the background), or at once when the
// current scene has no scene switch.
void Switch(capy::GameHost& host, int scene) {
    if (auto* trigger = host.world().FindObjectOfType<capy::SceneTrigger>()) {
        if (scene == capy::SceneTrigger::kMusicStageScene)
            trigger->GotoTargetSceneTwoWithVersion(0);
        else
            trigger->GotoTargetScene(scene);
        return;
    }
    host.world().LoadScene(scene);
}

void PlayLevel(capy::GameHost& host, int level) {
    if (capy::DataManager* data = capy::DataManager::Instance()) data->SetCurrentLevel(level);
    Switch(host, 3);
}

std::vector<TourStep> Tour() {
    // A switch is over once `scene` is active and no scene switch is loading (the puzzle opened from
    // the puzzle is the same scene again).
    auto inScene = [](int scene) {
        return [scene](capy::GameHost& h, const capy::RunReport&) {
            if (h.world().activeSceneIndex() != scene) return false;
            for (const capy::SceneTrigger* t : h.world().FindObjectsOfType<capy::SceneTrigger>())
                if (t->loading()) return false;
            return true;
        };
    };
    auto finished = [](capy::GameHost&, const capy::RunReport& r) {
        return r.result != capy::RunResult::Running;
    };
    return {
        {"start", nullptr, inScene(1), 2400},
        // Tickets for a draw: without them the lobby answers with a dialog that waits to be closed.
        {"lobby",
         [](capy::GameHost&) {
             if (capy::DataManager* data = capy::DataManager::Instance()) data->AddTickets(1000);
         },
         finished, 2400},
        {"to_stage", [](capy::GameHost& h) { Switch(h, 2); }, inScene(2), 600, false},
        {"stage", nullptr, finished, 3600},
        {"to_level1", [](capy::GameHost& h) { PlayLevel(h, 1); }, inScene(3), 600, false},
        {"level1", nullptr, finished, 3600},
        {"to_level30", [](capy::GameHost& h) { PlayLevel(h, 30); }, inScene(3), 600, false},
        {"level30", nullptr, finished, 1800},
    };
}

void SceneTour(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const std::filesystem::path wav = std::filesystem::temp_directory_path() / "capy-tour-take.wav";
    for (auto _ : state) {
        capy::AppOptions o;
        o.headless = true;
        o.autoplay = true;
        o.seed = 1;
        o.screenshot = "unused.png";  // asks the host for the offscreen renderer
        o.exportWav = wav.string();
        capy::GameHost host(o, capy::HostMode::Headless, capy::InstalledGameHooks());
        if (state.range(0) == 1) {
            // As a window draws: a frame goes without a picture still being decoded instead of
            // waiting for it (a window would not show such a frame).
            eng::SdlBackend::Options r;
            r.mode = eng::SdlBackend::Mode::Offscreen;
            r.waitForPictures = false;
            host.render().SetBackend(std::make_unique<eng::SdlBackend>(r));
        }
        capy::AutoplayContext autoplay(&host.ui(), host.options());
        eng::World& world = host.world();
        int frame = 0, over = 0, overCpu = 0;
        double worst = 0.0, worstCpu = 0.0;
        std::fprintf(stderr, "frame,scene,step,ms,cpu_ms,waits,preempted,note\n");
        for (const TourStep& step : Tour()) {
            if (step.begin) step.begin(host);

            double stepWorst = 0.0;
            capy::RunReport report;
            int i = 0;
            for (; i < step.maxFrames && !world.quitRequested(); ++i, ++frame) {
                const int sceneBefore = world.activeSceneIndex();
                if (step.bots) {
                    autoplay.SetFrame(frame);
                    host.hooks().Autoplay(world, autoplay);
                }
                const Switches s0 = ThreadSwitches();
                const double c0 = ThreadCpuMs();
                const auto t0 = std::chrono::steady_clock::now();
                world.Tick(kFrameSeconds);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                const double cpu = ThreadCpuMs() - c0;
                const Switches s1 = ThreadSwitches();
                worstCpu = std::max(worstCpu, cpu);
                if (cpu > kBudgetMs) ++overCpu;
                report = host.hooks().Report(world);
                stepWorst = std::max(stepWorst, ms);
                if (ms > kBudgetMs) {
                    ++over;
                    std::string note;
                    if (world.activeSceneIndex() != sceneBefore)
                        note = "scene built";
                    else if (i == 0)
                        note = "first frame of the step";
                    if (auto page = report.extra.find("page");
                        page != report.extra.end() && page->is_string())
                        note += (note.empty() ? "page " : "; page ") + page->get<std::string>();
                    std::fprintf(stderr, "%d,%s,%s,%.2f,%.2f,%ld,%ld,%s\n", frame,
                                 world.activeSceneName().c_str(), step.name, ms, cpu, s1.waited - s0.waited,
                                 s1.preempted - s0.preempted, note.c_str());
                }
                if (step.done(host, report)) {
                    ++i, ++frame;
                    break;
                }
            }
            // How the step ended: a step that ran out of frames did not do what it set out to.
            std::fprintf(stderr, "# %s: %d frames, %s, %s\n", step.name, i,
                         step.done(host, report) ? "done" : "ran out of frames", report.extra.dump().c_str());
            worst = std::max(worst, stepWorst);
            state.counters[std::string("worst_") + step.name + "_ms"] = stepWorst;
        }
        state.counters["frames"] = frame;
        state.counters["over_budget"] = over;
        state.counters["over_budget_cpu"] = overCpu;
        state.counters["worst_ms"] = worst;
        state.counters["worst_cpu_ms"] = worstCpu;
        host.Shutdown();
    }
    std::error_code ec;
    std::filesystem::remove(wav, ec);
}
// Tour/AllScenes/0 waits for pictures as headless runs do; /1 does not, as a window does.
BENCHMARK(SceneTour)->Name("Tour/AllScenes")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
