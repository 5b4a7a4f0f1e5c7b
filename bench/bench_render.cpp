// One frame of a puzzle board: 150 tiles (boxes 0.5 wide with a textured top, ten face pictures)
// in three loose layers, seen by a camera above the board looking down at 55 degrees.
//   ./build/release/bin/capy_bench --benchmark_filter=Render
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/box_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"

namespace {

std::shared_ptr<eng::Sprite> FacePicture(int type) {
    constexpr int kSize = 128;
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
            const bool ring = (x - 64) * (x - 64) + (y - 64) * (y - 64) < 40 * 40;
            p[0] = static_cast<uint8_t>(ring ? 40 + type * 20 : 240);
            p[1] = static_cast<uint8_t>(ring ? 200 - type * 15 : 230);
            p[2] = static_cast<uint8_t>(ring ? type * 25 : 210);
            p[3] = 255;
        }
    auto s = eng::Sprite::FromTexture(eng::Texture::FromPixels(kSize, kSize, px.data(), "face"));
    s->pixelsPerUnit = 256.0f;
    return s;
}

void BuildBoard(eng::World& world) {
    world.random().Seed(7);
    auto* camObj = world.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 9, -6});
    camObj->transform().SetEulerAngles({55, 0, 0});
    camObj->AddComponent<eng::Camera>();

    std::vector<std::shared_ptr<eng::Sprite>> faces;
    for (int t = 0; t < 10; ++t) faces.push_back(FacePicture(t));
    for (int i = 0; i < 150; ++i) {
        const int layer = i < 75 ? 0 : (i < 120 ? 1 : 2);
        auto* o = world.CreateObject("Brick");
        o->transform().SetPosition(
            {world.random().Range(-2.2f, 2.2f), 0.25f + layer * 0.3f, world.random().Range(-2.5f, 3.0f)});
        o->transform().SetEulerAngles({world.random().Range(-8.0f, 8.0f), world.random().Range(0.0f, 360.0f),
                                       world.random().Range(-8.0f, 8.0f)});
        auto* box = o->AddComponent<eng::BoxRenderer>();
        box->size = {0.5f, 0.25f, 0.5f};
        box->topSprite = faces[static_cast<size_t>(i % 10)];
        box->sideColor = {0.93f, 0.86f, 0.74f, 1.0f};
    }
}

template <class Backend>
void RunFrames(benchmark::State& state, std::unique_ptr<Backend> backend) {
    eng::Log::SetQuiet(true);
    eng::World world;
    auto& rs = world.AddSystem<eng::RenderSystem>(std::move(backend));
    BuildBoard(world);
    world.Tick(1.0f / 60.0f);  // uploads and buffer growth happen here, not in the timed frames
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["faces"] = rs.stats().facesDrawn;
    state.counters["culled"] = rs.stats().facesCulled;
    state.counters["drawCalls"] = rs.stats().drawCalls;
}

// The whole frame drawn into the offscreen 720 x 1280 surface (a still board: after the first frame
// nothing needs drawing again).
void BM_RenderBoardSdlOffscreen(benchmark::State& state) {
    eng::SdlBackend::Options o;
    o.mode = eng::SdlBackend::Mode::Offscreen;
    RunFrames(state, std::make_unique<eng::SdlBackend>(o));
}
BENCHMARK(BM_RenderBoardSdlOffscreen)->Unit(benchmark::kMicrosecond);

// The same frame drawn whole every time by the span rasterizer (no redrawing only what changed).
void BM_RenderBoardSpanWhole(benchmark::State& state) {
    eng::SdlBackend::Options o;
    o.mode = eng::SdlBackend::Mode::Offscreen;
    o.redrawWhole = true;
    RunFrames(state, std::make_unique<eng::SdlBackend>(o));
}
BENCHMARK(BM_RenderBoardSpanWhole)->Unit(benchmark::kMicrosecond);

// The same frame through SDL's own software renderer (the rasterizer the span one replaced).
void BM_RenderBoardSdlSoftware(benchmark::State& state) {
    eng::SdlBackend::Options o;
    o.mode = eng::SdlBackend::Mode::Offscreen;
    o.offscreenRasterizer = eng::SdlBackend::Rasterizer::SdlSoftware;
    RunFrames(state, std::make_unique<eng::SdlBackend>(o));
}
BENCHMARK(BM_RenderBoardSdlSoftware)->Unit(benchmark::kMicrosecond);

// Projection, culling, sorting and batching alone (the null backend draws nothing).
void BM_RenderBoardProjectAndSort(benchmark::State& state) {
    RunFrames(state, std::make_unique<eng::NullBackend>());
}
BENCHMARK(BM_RenderBoardProjectAndSort)->Unit(benchmark::kMicrosecond);

}  // namespace
