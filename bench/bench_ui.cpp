// Painting and hit-testing an interface of panels with buttons and labels, as a busy screen has.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

// `panels` panels of 10 images each (every other one a button) under one canvas.
eng::UiSystem& BuildScreen(eng::World& world, int panels) {
    // The system belongs to `world`, so callers declare the world first and use the returned
    // reference while it lives.
    auto& ui = world.AddSystem<eng::UiSystem>(world);
    eng::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<eng::Canvas>();
    for (int p = 0; p < panels; ++p) {
        eng::GameObject* panel = world.CreateObject("Panel" + std::to_string(p), root);
        auto* prt = panel->AddComponent<eng::RectTransform>();
        prt->SetSizeDelta({600, 100});
        // Panels step by 12 units but are 100 high, so neighbours overlap heavily: with 50 panels
        // y runs from -600 to -12.
        prt->SetAnchoredPosition({0, -600.0f + 12.0f * static_cast<float>(p)});
        panel->AddComponent<eng::CanvasGroup>()->SetAlpha(0.9f);
        panel->AddComponent<eng::Image>();
        for (int i = 0; i < 10; ++i) {
            eng::GameObject* item = world.CreateObject("Item", panel);
            auto* rt = item->AddComponent<eng::RectTransform>();
            rt->SetAnchors({0, 0}, {0, 1});
            rt->SetSizeDelta({50, -10});
            // Items are 50 wide at a pitch of 55, which leaves a gap of 5 between neighbours.
            rt->SetAnchoredPosition({30.0f + 55.0f * static_cast<float>(i), 0});
            item->AddComponent<eng::Image>();
            if (i % 2 == 0) item->AddComponent<eng::Button>();
        }
    }
    // One frame runs here so that first-frame work stays out of the timed loops.
    world.Tick(1.0f / 60.0f);
    return ui;
}

void BM_UiPaint(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::World world;
    eng::UiSystem& ui = BuildScreen(world, static_cast<int>(state.range(0)));
    // The list lives outside the loop and is cleared each round, so rounds can't pile up vertices
    // in it.
    eng::UiDrawList list;
    for (auto _ : state) {
        list.Clear();
        ui.Paint(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // Each panel counts as 11 images, its own plus 10 items, so range 10 gives 110 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 11);
}
BENCHMARK(BM_UiPaint)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    eng::World world;
    eng::UiSystem& ui = BuildScreen(world, static_cast<int>(state.range(0)));
    float y = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.RaycastUi({200.0f, y}));
        // The probe walks down x = 200 in steps of 7: 0, 7, ... 1274, 1281, then back to 0, so
        // hits and misses at 184 heights are averaged.
        y = y >= 1280.0f ? 0.0f : y + 7.0f;
    }
}
BENCHMARK(BM_UiRaycast)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
