// Animation: curve evaluation, and frames of many looping clips on objects with children.
#include <benchmark/benchmark.h>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Times one curve lookup per iteration, at times that sweep the whole curve so that different key
// segments are hit.
void BM_CurveEvaluate(benchmark::State& state) {
    eng::AnimationCurve curve;
    // Keys sit one time unit apart with values cycling 0, 1, 2, so neighbouring keys always
    // differ.
    for (int i = 0; i < state.range(0); ++i) curve.AddKey(eng::Keyframe{float(i), float(i % 3), 0.5f, -0.5f});
    float t = 0.0f;
    const float end = curve.endTime();
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        // The step does not divide the key spacing, so lookups land at varied places between keys.
        // With an end of 2, 1.85 goes to 2.22 and wraps to 0.22.
        t += 0.37f;
        if (t > end) t -= end;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveEvaluate)->Arg(3)->Arg(64);

// Each object loops a clip with a fade on itself and position/rotation/scale on a nested child.
void BM_AnimationFrame(benchmark::State& state) {
    // All objects share this one clip; the child names created below must match its paths "Body"
    // and "Body/Head".
    eng::Log::SetQuiet(true);
    eng::World world;
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = "Dance";
    clip->length = 1.0f;
    clip->wrapMode = eng::WrapMode::Loop;
    clip->SetCurve("", eng::AnimatedProperty::Alpha, eng::AnimationCurve::Linear(0, 0, 1, 1));
    clip->SetCurve("Body/Head", eng::AnimatedProperty::PositionY,
                   eng::AnimationCurve::EaseInOut(0, 0, 1, 20));
    clip->SetCurve("Body/Head", eng::AnimatedProperty::RotationZ, eng::AnimationCurve::Linear(0, 0, 1, 360));
    clip->SetCurve("Body", eng::AnimatedProperty::ScaleX, eng::AnimationCurve{{0, 1}, {0.5f, 1.2f}, {1, 1}});
    for (int i = 0; i < state.range(0); ++i) {
        eng::GameObject* o = world.CreateObject("Capy");
        world.CreateObject("Head", world.CreateObject("Body", o));
        auto* a = o->AddComponent<eng::Animation>();
        a->AddClip(clip);
        a->Play();
    }
    // One frame runs untimed, so first-frame work stays out of the measurement.
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    // An item is one object animated for one frame, 500 per iteration here.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
