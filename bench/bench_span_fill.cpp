// The span rasterizer's fill alone: 200 tile faces (a 128 x 128 picture with a soft-edged,
// partly transparent ring) drawn blended and tinted onto a 720 x 1280 target, rotated (every texel
// looked up on its own) or upright (copied as rectangles), through the fast paths or the
// one-pixel-at-a-time path (/plain).
//   ./build/release/bin/capy_bench --benchmark_filter=SpanFill
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/soft_rasterizer.h"

namespace {

constexpr int kW = 720, kH = 1280, kTex = 128, kFaces = 200;

std::vector<uint32_t> Picture() {
    // Row-major without padding, so the texel at (x, y) sits at y * 128 + x and a row is 512
    // bytes, the pitch SpanFill passes on.
    std::vector<uint32_t> t(static_cast<size_t>(kTex) * kTex);
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x) {
            // 63.5 is the midpoint of pixel indices 0 to 127, which keeps the picture symmetric.
            const float d = std::hypot(x - 63.5f, y - 63.5f);
            // Opaque up to 44 pixels from the centre, then a straight fall to 0 at 60: d = 52
            // gives 255 * 8 / 16 = 127.
            const uint8_t a = d < 44 ? 255 : d < 60 ? static_cast<uint8_t>(255 * (60 - d) / 16) : 0;
            // The bytes are laid out as R, G, B, A in memory whatever the machine's byte order. x
            // * 2 peaks at 254, so it fits a byte.
            const uint8_t rgba[4] = {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), 180, a};
            std::memcpy(&t[static_cast<size_t>(y) * kTex + x], rgba, 4);
        }
    return t;
}

// Geometry and picture are built once, before the timed loop, so a round costs only the clear and
// the draw.
void SpanFill(benchmark::State& state) {
    const bool rotated = state.range(0) != 0, plain = state.range(1) != 0;
    std::vector<uint32_t> target(static_cast<size_t>(kW) * kH, 0xff808080u);
    const std::vector<uint32_t> texels = Picture();
    const eng::PixelView tex{const_cast<uint32_t*>(texels.data()), kTex, kTex, kTex * 4};
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    const SDL_Color tint{250, 240, 230, 255};
    for (int f = 0; f < kFaces; ++f) {
        // Strides of 97 and 53 scatter the centres: f = 7 gives 679 % 600 = 79, so cx = 139.
        // Upright faces stay inside the target (x from 16 to 703), and 200 faces of 88 x 88 cover
        // more than its area, so they overlap and blend over each other.
        const float cx = 60.0f + static_cast<float>((f * 97) % 600),
                    cy = 60.0f + static_cast<float>((f * 53) % 1160);
        // r is half the diagonal: a side of 62 * 1.414 is about 88, matching the upright faces so
        // both cases fill similar areas.
        const float a = rotated ? 0.3f + 0.1f * static_cast<float>(f % 7) : 0.0f, r = 62.0f;
        const int base = static_cast<int>(v.size());
        for (int k = 0; k < 4; ++k) {
            const float ang = a + 0.785398f + 1.570796f * static_cast<float>(k);
            const float uu = (k == 1 || k == 2) ? 1.0f : 0.0f, vv = k >= 2 ? 1.0f : 0.0f;
            v.push_back(
                {{std::round(cx + r * std::cos(ang)), std::round(cy + r * std::sin(ang))}, tint, {uu, vv}});
        }
        if (!rotated) {  // corners in the order top-left, top-right, bottom-right, bottom-left
            // Only the positions are replaced. The texture coordinates set above already run in
            // this corner order.
            const float x0 = cx - 44, y0 = cy - 44;
            v[static_cast<size_t>(base)].position = {x0, y0};
            v[static_cast<size_t>(base) + 1].position = {x0 + 88, y0};
            v[static_cast<size_t>(base) + 2].position = {x0 + 88, y0 + 88};
            v[static_cast<size_t>(base) + 3].position = {x0, y0 + 88};
        }
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    eng::SoftRasterizer raster;
    raster.SetTarget({target.data(), kW, kH, kW * 4});
    raster.SetPlainFill(plain);
    for (auto _ : state) {
        // Blending reads the target, so each round must start from the same background.
        raster.Clear({128, 128, 128, 255});
        raster.DrawTriangles(&tex, v.data(), static_cast<int>(v.size()), idx.data(),
                             static_cast<int>(idx.size()), true);
        benchmark::DoNotOptimize(target.data());
    }
    // kIsRate divides by the measured time, so the count has to be the total over the whole run,
    // not that of one round.
    state.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(raster.pixelsFilled()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(SpanFill)
    ->Name("SpanFill")
    ->ArgNames({"rotated", "plain"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
