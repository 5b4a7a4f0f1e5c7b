// The board's slot bar: one accepted tap (planning included) and one frame of the operation runner
// with a full queue. Dealing: a whole level dealt onto the board with real bodies, on the manual
// clock (1/60 s frames), from StartGame until the deal has ended and every tile has come to rest.
// Level controller: one frame of the clock, the time events and the count with 45 or 150 tiles
// standing (below 100 the count is written digit by digit, from 100 on formatted).
// Tools: one frame of the shuffle animation over the loose tiles.
#include <chrono>

#include <benchmark/benchmark.h>

#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "puzzle/brick.h"
#include "puzzle/brick_config.h"
#include "puzzle/brick_manager.h"
#include "puzzle/eliminate_position.h"
#include "puzzle/game_center.h"
#include "puzzle/puzzle_templates.h"

namespace {

struct Board {
    eng::World world;
    capy::BrickManager* board = nullptr;
    eng::GameObject* parent = nullptr;

    Board() {
        eng::Log::SetQuiet(true);
        parent = world.CreateObject("Bricks");
        eng::GameObject* o = world.CreateObject("BrickManager");
        {
            eng::BuildScope scope(world);
            board = o->AddComponent<capy::BrickManager>();
            board->bricksParent = parent;
            for (int i = 0; i < capy::kSlotCount; ++i) {
                eng::GameObject* anchor = world.CreateObject("Slot");
                anchor->transform().SetPosition({2.0f * i, 0.0f, -10.0f});
                anchor->AddComponent<capy::EliminatePosition>()->isBlockedInspector = i >= 6;
                board->eliminatePositions[i] = anchor;
            }
        }
        world.Tick(1.0f / 60.0f);
    }
    capy::Brick* Make(const char* code) {
        eng::GameObject* o = world.CreateObject("Brick", parent);
        o->transform().SetPosition({0.0f, 1.0f, 5.0f});
        auto* b = o->AddComponent<capy::Brick>();
        b->index = code;
        board->AddBrickToList(b);
        return b;
    }
};

// A tap onto a bar of (A, B, C, D): the tapped B shifts C and D, nothing is eliminated.
void BM_AcceptedTap(benchmark::State& state) {
    Board w;
    for (const char* code : {"001", "002", "003", "004"}) {
        capy::Brick* b = w.Make(code);
        w.board->TryPlaceBrick(b);
    }
    w.world.TickSeconds(1.0);
    const capy::EliminateAreaState settled = *w.board->currentState;
    const auto display = w.board->eliminateAreaBricks;
    capy::Brick* tapped = w.Make("002");
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.board->TryPlaceBrick(tapped));
        state.PauseTiming();
        w.board->StopAllCoroutines();
        w.board->ResetOperationState();
        w.board->operationQueue.clear();
        w.board->currentState = settled;
        w.board->eliminateAreaBricks = display;
        w.board->clickCount = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AcceptedTap)->Unit(benchmark::kMicrosecond);

// Six quick taps (two triples) queue 12 operations; a frame of zero time steps the runner and every
// active operation without letting anything finish.
void BM_RunnerFrameFullQueue(benchmark::State& state) {
    Board w;
    for (const char* code : {"001", "001", "001", "002", "002", "002"}) w.board->TryPlaceBrick(w.Make(code));
    for (auto _ : state) w.world.Tick(0.0f);
    state.counters["queued"] = static_cast<double>(w.board->operationQueue.size());
    state.counters["active"] = static_cast<double>(w.board->activeOperations.size());
}
BENCHMARK(BM_RunnerFrameFullQueue)->Unit(benchmark::kMicrosecond);

// Brackets the physics system's step: one is added just before it, one just after.
struct StepClock : eng::EngineSystem {
    std::chrono::steady_clock::time_point* start;
    double* total;
    bool isEnd;
    StepClock(std::chrono::steady_clock::time_point* s, double* t, bool end)
        : start(s), total(t), isEnd(end) {}
    void FixedStep(float) override {
        const auto now = std::chrono::steady_clock::now();
        if (isEnd) {
            *total += std::chrono::duration<double>(now - *start).count();
        } else {
            *start = now;
        }
    }
};
struct StepClockBegin : StepClock {
    using StepClock::StepClock;
};
struct StepClockEnd : StepClock {
    using StepClock::StepClock;
};

// Arg: the level (7 deals 45 tiles, 20 deals 150). Counters: frames until the deal ends and until
// all tiles rest, the mean cost of a whole frame and of its physics steps (Bullet, contacts) until
// then. The tile components' own physics-step calls are in the frame figure, not the physics one.
void BM_WholeDeal(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    capy::RegisterPuzzleTemplates();
    char path[32];
    std::snprintf(path, sizeof path, "Levels/level_%02d", static_cast<int>(state.range(0)));
    double dealFrames = 0, settleFrames = 0, frameSeconds = 0, physicsSeconds = 0, tiles = 0;
    std::chrono::steady_clock::time_point stepStart;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<eng::World>();
        world->AddSystem<StepClockBegin>(&stepStart, &physicsSeconds, false);
        auto& physics = world->AddSystem<eng::PhysicsWorld>(*world);
        world->AddSystem<StepClockEnd>(&stepStart, &physicsSeconds, true);
        eng::GameObject* parent = world->CreateObject("Bricks");
        capy::BrickManager* board = nullptr;
        {
            eng::BuildScope scope(*world);
            board = world->CreateObject("BrickManager")->AddComponent<capy::BrickManager>();
            board->bricksParent = parent;
            board->brickConfigs = {eng::Resources::Load<capy::BrickConfig>(path)};
        }
        eng::Instantiate("Prefabs/Board", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        world->Tick(1.0f / 60.0f);
        state.ResumeTiming();

        board->StartGame();
        int frames = 0;
        auto stepPhysics = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            world->Tick(1.0f / 60.0f);
            frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++frames;
        };
        while (board->IsDealing()) stepPhysics();
        dealFrames += frames;
        while (physics.sleepingCount() < static_cast<int>(board->allBricks.size()) && frames < 60 * 60)
            stepPhysics();
        settleFrames += frames;
        tiles += static_cast<double>(board->allBricks.size());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tiles"] = tiles / n;
    state.counters["deal_frames"] = dealFrames / n;
    state.counters["rest_frames"] = settleFrames / n;
    state.counters["frame_us"] = frameSeconds / settleFrames * 1e6;
    state.counters["physics_us"] = physicsSeconds / settleFrames * 1e6;
}
BENCHMARK(BM_WholeDeal)->Arg(7)->Arg(20)->Unit(benchmark::kMillisecond);

// Arg: loose tiles on the board. One frame of the shuffle animation (rise, pause or move), every tile
// written each frame; starting a new shuffle (the draw of the permutation) is left out of the timing.
void BM_ShuffleFrame(benchmark::State& state) {
    Board w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        capy::Brick* b = w.Make(i % 2 ? "001" : "002");
        b->transform().SetPosition(
            {0.1f * static_cast<float>(i % 50), 1.0f, 0.2f * static_cast<float>(i / 50)});
    }
    int shuffles = 0;
    for (auto _ : state) {
        if (!w.board->isProcessingElimination) {
            state.PauseTiming();
            w.board->SetShuffleCount(1);
            w.board->UseShuffleTool();
            ++shuffles;
            state.ResumeTiming();
        }
        w.world.Tick(1.0f / 60.0f);
    }
    state.counters["shuffles"] = static_cast<double>(shuffles);
}
BENCHMARK(BM_ShuffleFrame)->Arg(45)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// GameCenter::Update with every label wired, a level of state.range(0) tiles of which 5 are cleared.
void BM_LevelControllerFrame(benchmark::State& state) {
    Board w;
    const int total = static_cast<int>(state.range(0));
    // The level must be one the controller can deal; its template deals decorations, not tiles, so
    // the tiles counted are the ones made here.
    eng::Templates::Register("Bench/Decor", [](eng::World& world) { return world.CreateObject("Decor"); });
    nlohmann::ordered_json j;
    j["brickTypes"] = nlohmann::ordered_json::array(
        {{{"icon", ""}, {"brickTemplate", "Bench/Decor"}, {"count", total}, {"spawnWeight", 1}}});
    w.board->brickConfigs = {capy::BrickConfig::FromJson(j, "bench")};
    w.board->brickConfig = w.board->brickConfigs[0];
    for (int i = 0; i < total - 5; ++i) w.Make("001");
    capy::GameCenter* gc = nullptr;
    {
        eng::BuildScope scope(w.world);
        gc = w.world.CreateObject("GameCenter")->AddComponent<capy::GameCenter>();
        gc->timerText = w.world.CreateObject("Timer")->AddComponent<eng::Text>();
        gc->brickCountText = w.world.CreateObject("Count")->AddComponent<eng::Text>();
        gc->ticketText = w.world.CreateObject("Tickets")->AddComponent<eng::Text>();
        gc->brickManager = w.board;
    }
    w.world.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        gc->currentTime = 400.0f;  // past the victory delay, before the half event
        gc->Update();
        benchmark::DoNotOptimize(gc->ticketBuffer);
    }
    if (gc->ticketBuffer != 5 || !gc->isGameRunning) state.SkipWithError("the count did not run");
}
BENCHMARK(BM_LevelControllerFrame)->Arg(45)->Arg(150)->Unit(benchmark::kNanosecond);

}  // namespace
