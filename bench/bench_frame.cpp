// One frame of a world of 1,000 objects, each with a per-frame component and a waiting routine.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

class Spinner : public eng::Component {
public:
    float angle = 0.0f;
    void Update() override { angle += eng::Time::deltaTime(); }
    eng::Routine Wait() {
        for (;;) co_await eng::WaitSeconds(1000.0f);
    }
};

void BM_FrameThousandObjects(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = world.CreateObject("o")->AddComponent<Spinner>();
        s->StartCoroutine(s->Wait());
    }
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameThousandObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
