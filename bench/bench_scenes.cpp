// The frame-cost scenes, each with and without drawing (the offscreen renderer, as headless runs
// draw):
//   Scene/Deal/45      the first 600 frames of level 7 (45 tiles): the deal, the falls, the settling;
//                      Scene/Deal/150 and Scene/Deal/240 the same for levels 20 and 30
//   Scene/Settled/45   level 7 after the deal has settled; Scene/Settled/150 the same for level 20
//   Scene/Thousand     1,000 tiles of the game's template dropped into the game's board (the same
//                      box size, walls and physics), one 50 Hz step a frame while they pile up;
//                      asleep_share: the share of bodies asleep 25 s after a drop, mean_speed:
//                      the tiles' mean speed then (m/s)
// Every benchmark reports the frame median, 99th percentile and mean (p50_ms, p99_ms, mean_ms,
// measured frame by frame) and heap allocations per frame (allocs). The deal also reports the
// tiles awake after a frame, on average (awake) and over the frames at or above the 99th
// percentile (p99_awake), and the tiles dealt in those frames (p99_dealt, counting the board in
// the first frame): what the slowest frames have to carry. bench/compare_release.sh runs
// this file against an earlier revision, so it uses only long-standing engine and game interfaces.
//   ./build/release/bin/capy_bench --benchmark_filter=Scene/
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "game/puzzle_scene.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "puzzle/brick_manager.h"
#include "puzzle/puzzle_templates.h"
#include "tooling/installed_game_hooks.h"

// Heap allocations of the whole program, counted so a frame's share can be reported.
namespace {
std::atomic<uint64_t> g_allocations{0};
}
// The compiler cannot see that the replaced new below allocates with malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using Clock = std::chrono::steady_clock;

// Frame times of one benchmark, for the median and the 99th percentile.
struct FrameTimes {
    // What a frame left behind, for the report on the slowest frames.
    struct Load {
        int awake = 0;
        int dealt = 0;
    };
    std::vector<double> ms;
    std::vector<Load> loads;  // one per frame when Note is called after each
    uint64_t allocStart = g_allocations.load();
    FrameTimes() {
        ms.reserve(1 << 16);
        loads.reserve(1 << 16);
    }
    template <class F>
    void Time(F&& frame) {
        const auto t0 = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    void Note(Load load) { loads.push_back(load); }
    void Report(benchmark::State& state) {
        if (ms.empty()) return;
        const uint64_t allocs = g_allocations.load() - allocStart;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) {
            return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
        };
        const double p99 = at(0.99);
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = p99;
        double sum = 0.0;
        for (double v : ms) sum += v;
        state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
        state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(ms.size());
        if (loads.size() != ms.size()) return;
        double awake = 0.0, slowAwake = 0.0, slowDealt = 0.0;
        int slow = 0;
        for (size_t i = 0; i < ms.size(); ++i) {
            awake += loads[i].awake;
            if (ms[i] < p99) continue;
            ++slow;
            slowAwake += loads[i].awake;
            slowDealt += loads[i].dealt;
        }
        state.counters["awake"] = awake / static_cast<double>(ms.size());
        state.counters["p99_awake"] = slowAwake / slow;
        state.counters["p99_dealt"] = slowDealt / slow;
    }
};

std::unique_ptr<capy::GameHost> Host(int level, bool draw) {
    capy::AppOptions o;
    o.headless = true;
    o.level = level;
    o.levelGiven = true;
    o.seed = 1;
    o.noRender = !draw;
    if (draw) o.screenshot = "unused.png";  // asks the host for the offscreen renderer
    return std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, capy::InstalledGameHooks());
}

capy::BrickManager* Board(capy::GameHost& host) {
    auto* scene = host.world().FindObjectOfType<capy::PuzzleScene>();
    return scene ? scene->brickManager.get() : nullptr;
}

// Args: level, 1 draws. Frames from the level's start; every 600 frames a fresh host (not timed).
void SceneDeal(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const int level = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    std::unique_ptr<capy::GameHost> host;
    int frame = 600;
    int board = 0;
    FrameTimes times;
    for (auto _ : state) {
        if (frame == 600) {
            state.PauseTiming();
            host.reset();
            host = Host(level, draw);
            frame = 0;
            state.ResumeTiming();
        }
        const auto* physics = host->world().GetSystem<eng::PhysicsWorld>();
        const int bodiesBefore = physics ? physics->bodyCount() : 0;
        times.Time([&] { host->world().Tick(1.0f / 60.0f); });
        // The first frame builds the board, whose bodies never move: the rest are tiles.
        if (physics && frame == 0) board = physics->bodyCount();
        if (physics)
            times.Note({physics->bodyCount() - board - physics->sleepingCount(),
                        physics->bodyCount() - bodiesBefore});
        ++frame;
    }
    times.Report(state);
}
BENCHMARK(SceneDeal)
    ->Name("Scene/Deal/45")
    ->Args({7, 0})
    ->Args({7, 1})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneDeal)
    ->Name("Scene/Deal/150")
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneDeal)->Name("Scene/Deal/240")->Args({30, 0})->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Args: level (7: 45 tiles, 20: 150), 1 draws. The level is dealt and settled first.
void SceneSettled(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    auto host = Host(static_cast<int>(state.range(0)), state.range(1) != 0);
    capy::BrickManager* board = Board(*host);
    for (int i = 0; i < 3000 && board && board->IsDealing(); ++i) host->world().Tick(1.0f / 60.0f);
    host->world().TickFrames(600);  // the falls and the settling
    FrameTimes times;
    for (auto _ : state) times.Time([&] { host->world().Tick(1.0f / 60.0f); });
    times.Report(state);
    state.counters["tiles"] = board ? static_cast<double>(board->allBricks.size()) : 0.0;
    state.counters["asleep"] = host->physics().sleepingCount();
}
BENCHMARK(SceneSettled)
    ->Name("Scene/Settled")
    ->Args({7, 0})
    ->Args({7, 1})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Unit(benchmark::kMicrosecond);

// 1,000 tiles in the board. Arg: 1 draws. Each frame is one 50 Hz physics step; after 150 steps
// (3 s) the tiles are lifted and dropped again (not timed), so the pile stays lively. Counter
// asleep_share (without drawing): bodies asleep after a further 25 s of an undisturbed pile.
void SceneThousand(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const bool draw = state.range(0) != 0;
    capy::RegisterPuzzleTemplates();
    eng::World world;
    auto& physics = world.AddSystem<eng::PhysicsWorld>(world);
    if (draw) {
        eng::SdlBackend::Options o;
        o.mode = eng::SdlBackend::Mode::Offscreen;
        world.AddSystem<eng::RenderSystem>(std::make_unique<eng::SdlBackend>(o));
    }
    eng::GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0.0f, 15.2f, -10.6f});
    cam->transform().SetEulerAngles({64.0f, 0.0f, 0.0f});
    cam->AddComponent<eng::Camera>();
    const glm::vec2 area{7.0f, 6.0f};
    capy::BuildBoard(world, area);
    const eng::TemplateBuilder* brick = eng::Templates::Find("Prefabs/Brick");
    std::vector<eng::Rigidbody*> bodies;
    if (brick) {
        for (int i = 0; i < 1000; ++i) {
            eng::GameObject* o = eng::Instantiate(*brick, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            if (o) bodies.push_back(o->GetComponent<eng::Rigidbody>());
        }
    }
    std::mt19937 rng(7);
    auto drop = [&] {
        std::uniform_real_distribution<float> x(-area.x * 0.5f, area.x * 0.5f),
            z(-area.y * 0.5f, area.y * 0.5f);
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (!bodies[i]) continue;
            // Layers of 100, 0.35 apart, like a deal that has run on.
            bodies[i]->gameObject()->transform().SetPosition(
                {x(rng), 0.5f + 0.35f * static_cast<float>(i / 100), z(rng)});
            bodies[i]->gameObject()->transform().SetRotation(glm::quat(1, 0, 0, 0));
            bodies[i]->WakeUp();
        }
    };
    drop();
    world.Tick(0.02f);
    int steps = 0;
    FrameTimes times;
    for (auto _ : state) {
        if (steps == 150) {
            state.PauseTiming();
            drop();
            steps = 0;
            state.ResumeTiming();
        }
        times.Time([&] { world.Tick(0.02f); });
        ++steps;
    }
    times.Report(state);
    if (draw) return;  // the sleep check is the same with drawing
    drop();
    for (int i = 0; i < 25 * 50; ++i) world.Tick(0.02f);
    state.counters["asleep_share"] =
        physics.bodyCount() > 0 ? static_cast<double>(physics.sleepingCount()) / physics.bodyCount() : 0.0;
    double speed = 0.0;
    for (const eng::Rigidbody* rb : bodies)
        if (rb) speed += glm::length(rb->velocity());
    state.counters["mean_speed"] = bodies.empty() ? 0.0 : speed / static_cast<double>(bodies.size());
}
BENCHMARK(SceneThousand)
    ->Name("Scene/Thousand")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
