// One physics step of a board of 0.5-size tiles: while they fall and pile up, and once settled.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace {

struct Board {
    eng::World world;
    eng::PhysicsWorld& physics = world.AddSystem<eng::PhysicsWorld>();

    explicit Board(int tiles) {
        auto* floor = world.CreateObject("floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<eng::BoxCollider>()->SetSize({60, 1, 60});
        // A play area that grows with the count, so piles stay a few tiles deep.
        const float half = tiles <= 150 ? 2.5f : 6.5f;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-half, half);
        // Dealt in layers like the game: about 100 tiles per 0.6 m of height.
        for (int i = 0; i < tiles; ++i) {
            auto* go = world.CreateObject("tile");
            go->transform().SetPosition({u(rng), 0.5f + 0.6f * (i / 100) + 0.005f * (i % 100), u(rng)});
            go->AddComponent<eng::BoxCollider>()->SetSize(glm::vec3(0.5f));
            go->AddComponent<eng::Rigidbody>();
        }
    }
    void Step() { world.Tick(0.02f); }
};

void BM_PhysicsStepFalling(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    Board board(static_cast<int>(state.range(0)));
    board.Step();
    for (auto _ : state) {
        // Keep measuring the lively phase: rebuild the board when it has mostly settled.
        if (board.physics.sleepingCount() * 2 > board.physics.bodyCount()) {
            state.PauseTiming();
            for (auto* rb : board.world.FindObjectsOfType<eng::Rigidbody>()) {
                rb->gameObject()->transform().SetPosition(rb->position() + glm::vec3(0, 3, 0));
            }
            state.ResumeTiming();
        }
        board.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStepFalling)->Arg(150)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepSettled(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    Board board(static_cast<int>(state.range(0)));
    for (int i = 0; i < 1500 && board.physics.sleepingCount() < board.physics.bodyCount() - 1; ++i) board.Step();
    state.counters["asleep"] = board.physics.sleepingCount();
    for (auto _ : state) board.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStepSettled)->Arg(150)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
