// The board's slot bar: one accepted tap (planning included) and one frame of the operation runner
// with a full queue.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/eliminate_position.h"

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

}  // namespace
