// The span rasterizer against SDL's software renderer on small cases, and redrawing only the
// damaged parts of frames against drawing every frame from scratch.
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/damage_redraw.h"
#include "engine/render/soft_rasterizer.h"

namespace {

// Every vertex and clip rectangle below is written against this 64 by 48 target, and several reach
// past it on purpose, so a new size changes what the cases cover.
constexpr int kW = 64, kH = 48;

// Owns its pixels and starts zeroed. A copy has its own vector, so a view must be taken from the
// copy itself and lasts only while that vector is neither resized nor destroyed.
struct Target {
    std::vector<uint32_t> px = std::vector<uint32_t>(static_cast<size_t>(kW) * kH, 0);
    // The last value is the pitch in bytes, not pixels: 64 * 4 = 256.
    eng::PixelView View() { return {px.data(), kW, kH, kW * 4}; }
};

SDL_Vertex V(float x, float y, SDL_Color c, float u = 0, float v = 0) { return {{x, y}, c, {u, v}}; }

// A 16 x 16 texture whose every texel differs, with a translucent right half.
std::vector<uint32_t> Texels() {
    // Red and green step by 16 per column and row, so each pair occurs once and a texel fetched
    // from the wrong place shows up as a wrong colour.
    std::vector<uint32_t> t(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t rgba[4] = {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16),
                                     static_cast<uint8_t>(200 - x * 5), static_cast<uint8_t>(x < 8 ? 255 : 120)};
            // Copying bytes rather than shifting them into a word keeps the order R, G, B, A in
            // memory on any byte order, which is what SDL_PIXELFORMAT_RGBA32 means.
            std::memcpy(&t[static_cast<size_t>(y) * 16 + x], rgba, 4);
        }
    return t;
}

// The same triangles through SDL's software renderer on an RGBA32 surface.
std::vector<uint32_t> SdlDraw(const std::vector<uint32_t>* texels, const std::vector<SDL_Vertex>& v,
                              const std::vector<int>& idx, bool blend) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    // The same colour the test clears its own target to; if the two differed, every uncovered
    // pixel would count as a difference.
    SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
    SDL_RenderClear(r);
    SDL_Texture* tex = nullptr;
    if (texels) {
        // The surface borrows the texels, with a pitch of 16 * 4 = 64 bytes, and they are only
        // read here, hence the const_cast. The texture gets its own copy, so the surface can go at
        // once.
        SDL_Surface* ts = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(texels->data()), 16, 16, 32, 64,
                                                             SDL_PIXELFORMAT_RGBA32);
        tex = SDL_CreateTextureFromSurface(r, ts);
        SDL_FreeSurface(ts);
        // SDL_RenderGeometry takes its blend mode from the texture when there is one and from the
        // renderer's draw state otherwise, so each branch sets the one that counts.
        SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    } else {
        SDL_SetRenderDrawBlendMode(r, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    // SDL may queue draw commands; presenting flushes them into the surface, so this has to come
    // before the pixels are read.
    SDL_RenderPresent(r);
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
    // Row by row, because the surface's pitch may be larger than the 256 bytes of a packed row.
    for (int y = 0; y < kH; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * kW], static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                    kW * 4);
    // The texture belongs to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    if (tex) SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return out;
}

// Pixels whose colour channels differ by more than `tolerance` (alpha is left out: SDL's blitter
// rounds the target's alpha its own way, and a frame's alpha is never shown).
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    // A pixel counts once however many channels are off: the break leaves the channel loop at the
    // first. With tolerance 1, 100 against 101 passes and 100 against 102 counts. Both images must
    // have the same size, as only the first one's is used.
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        uint8_t p[4], q[4];
        std::memcpy(p, &a[i], 4);
        std::memcpy(q, &b[i], 4);
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - q[c]) > tolerance) {
                ++n;
                break;
            }
    }
    return n;
}

// One draw call for both renderers; each three indices make a triangle, so quads are listed as two
// triangles sharing the diagonal from vertex 0 to 2.
struct Case {
    const char* name;
    bool textured, blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

TEST(SpanRasterizer, DrawsWhatSdlsSoftwareRendererDraws) {
    const SDL_Color white{255, 255, 255, 255}, tint{200, 120, 255, 160}, red{220, 40, 40, 255};
    // Blending makes a doubly filled diagonal visible: tint's red of 200 at alpha 160 over the
    // background's 10 gives about 129 once but about 174 twice, far beyond the tolerance of 1.
    const Case cases[] = {
        {"flat triangle, fractional corners", false, false,
         {V(3.7f, 2.2f, red), V(50.4f, 9.9f, red), V(20.1f, 40.6f, red)}, {0, 1, 2}},
        {"translucent flat quad: the shared edge is filled once", false, true,
         {V(5, 5, tint), V(40, 7, tint), V(44, 30, tint), V(8, 33, tint)}, {0, 1, 2, 0, 2, 3}},
        {"textured skewed quad, tinted and blended", true, true,
         {V(2, 4, tint, 0, 0), V(60, 1, tint, 1, 0), V(55, 44, tint, 1, 1), V(6, 40, tint, 0, 1)},
         {0, 1, 2, 0, 2, 3}},
        {"textured upright rectangle, stretched (SDL copies it as a rectangle)", true, false,
         {V(4.5f, 3.25f, white, 0, 0), V(41.5f, 3.25f, white, 1, 0), V(41.5f, 45.75f, white, 1, 1),
          V(4.5f, 45.75f, white, 0, 1)},
         {0, 1, 2, 0, 2, 3}},
        {"rectangle reaching past every edge", true, true,
         {V(-20, -9, white, 0, 0), V(90, -9, white, 1, 0), V(90, 70, white, 1, 1), V(-20, 70, white, 0, 1)},
         {0, 1, 2, 0, 2, 3}},
        {"counter-clockwise triangle partly off the target", true, false,
         {V(-10, 20, white, 0, 1), V(30, -15, white, 0.5f, 0), V(70, 47, white, 1, 1)}, {0, 2, 1}},
    };
    const std::vector<uint32_t> texels = Texels();
    // Only a view, so texels has to outlive the loop.
    const eng::PixelView tex{const_cast<uint32_t*>(texels.data()), 16, 16, 64};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target t;
        eng::SoftRasterizer r;
        r.SetTarget(t.View());
        r.Clear({10, 20, 30, 255});
        r.DrawTriangles(c.textured ? &tex : nullptr, c.vertices.data(), static_cast<int>(c.vertices.size()),
                        c.indices.data(), static_cast<int>(c.indices.size()), c.blend);
        const auto ref = SdlDraw(c.textured ? &texels : nullptr, c.vertices, c.indices, c.blend);
        // Exact but for SDL's own blitter rounding a blended colour by one.
        EXPECT_EQ(Differing(t.px, ref, 1), 0);
        // Compares the result with an image filled with its own first pixel. This also works where
        // the first pixel is itself drawn over, since the texture there varies.
        EXPECT_GT(Differing(t.px, std::vector<uint32_t>(t.px.size(), t.px[0]), 0), 0) << "nothing was drawn";
    }
}

// A 40 x 24 texture with blocks of fully transparent, fully opaque and partly transparent texels.
std::vector<uint32_t> MixedTexels() {
    std::vector<uint32_t> t(40 * 24);
    uint32_t seed = 12345;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            // Unsigned arithmetic wraps, so this simple generator gives the same texels on every
            // run and platform.
            seed = seed * 1664525u + 1013904223u;
            // Blocks are 5 texels wide and 6 high, shifted by one kind per block row: x = 12, y =
            // 7 gives (2 + 1) % 3 = 0, transparent. A span along a row thus keeps crossing from
            // one kind to the next.
            const int band = (x / 5 + y / 6) % 3;  // 0 transparent, 1 opaque, 2 anything
            const uint8_t a = band == 0 ? 0 : band == 1 ? 255 : static_cast<uint8_t>(seed >> 24);
            // Transparent texels keep a random colour, so a blended fill that wrongly wrote them
            // would change the picture.
            const uint8_t rgba[4] = {static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
                                     static_cast<uint8_t>(x * 6), a};
            std::memcpy(&t[static_cast<size_t>(y) * 40 + x], rgba, 4);
        }
    return t;
}

// Draws each case twice with the same rasterizer class, once with plain fill forced, and demands
// identical pixels. The plain path is the reference here; the test above is what ties the
// rasterizer to SDL.
TEST(SpanRasterizer, FastFillGivesThePixelsOfThePlainPath) {
    struct FillCase {
        const char* name;
        bool textured, blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        int clip[4];  // x0, y0, x1, y1
    };
    const SDL_Color white{255, 255, 255, 255}, tint{200, 120, 255, 160}, glass{30, 200, 90, 100};
    const std::vector<int> quad{0, 1, 2, 0, 2, 3};
    // Corners run clockwise from the top left to suit the quad indices. Passing u0 greater than u1
    // mirrors the texture horizontally.
    auto rect = [](float x, float y, float w, float h, SDL_Color c, float u0 = 0, float u1 = 1) {
        return std::vector<SDL_Vertex>{V(x, y, c, u0, 0), V(x + w, y, c, u1, 0), V(x + w, y + h, c, u1, 1),
                                       V(x, y + h, c, u0, 1)};
    };
    // The sizes are chosen against the 40 x 24 texture. The sheared quad is 40 wide and 24 high,
    // so u moves one texel per pixel while v depends on y alone. The 400 wide rectangle starts at
    // x = -200, so the target's left edge already falls at u = 0.5, texel 20.
    const FillCase cases[] = {
        {"rotated quad, tinted and blended",
         true,
         true,
         {V(20, 1, tint, 0, 0), V(62, 18, tint, 1, 0), V(44, 47, tint, 1, 1), V(2, 30, tint, 0, 1)},
         quad,
         {0, 0, kW, kH}},
        {"rotated quad, blended, not tinted",
         true,
         true,
         {V(20, 1, white, 0, 0), V(62, 18, white, 1, 0), V(44, 47, white, 1, 1), V(2, 30, white, 0, 1)},
         quad,
         {0, 0, kW, kH}},
        {"rotated quad, tinted, not blended",
         true,
         false,
         {V(20, 1, tint, 0, 0), V(62, 18, tint, 1, 0), V(44, 47, tint, 1, 1), V(2, 30, tint, 0, 1)},
         quad,
         {0, 0, kW, kH}},
        {"sheared quad: one texture row per span, texel after texel",
         true,
         true,
         {V(0, 0, white, 0, 0), V(40, 0, white, 1, 0), V(52, 24, white, 1, 1), V(12, 24, white, 0, 1)},
         quad,
         {0, 0, kW, kH}},
        {"upright rectangle, texel for pixel, blended",
         true,
         true,
         rect(3, 5, 40, 24, white),
         quad,
         {0, 0, kW, kH}},
        {"upright rectangle, stretched, tinted and blended",
         true,
         true,
         rect(1, 2, 61, 43, tint),
         quad,
         {0, 0, kW, kH}},
        {"upright rectangle, mirrored, tinted, not blended",
         true,
         false,
         rect(4, 4, 50, 30, tint, 1, 0),
         quad,
         {0, 0, kW, kH}},
        {"wider than a chunk of texels", true, true, rect(-200, 3, 400, 40, tint), quad, {0, 0, kW, kH}},
        {"rotated quad, clipped",
         true,
         true,
         {V(20, 1, tint, 0, 0), V(62, 18, tint, 1, 0), V(44, 47, tint, 1, 1), V(2, 30, tint, 0, 1)},
         quad,
         {13, 9, 37, 29}},
        {"upright rectangle, clipped", true, true, rect(1, 2, 61, 43, tint), quad, {7, 11, 50, 20}},
        {"translucent flat rectangle and triangle",
         false,
         true,
         {V(3, 3, glass), V(50, 3, glass), V(50, 40, glass), V(3, 40, glass), V(10, 45, glass),
          V(60, 10, glass), V(63, 47, glass)},
         {0, 1, 2, 0, 2, 3, 4, 5, 6},
         {0, 0, kW, kH}},
    };
    const std::vector<uint32_t> texels = MixedTexels();
    const eng::PixelView tex{const_cast<uint32_t*>(texels.data()), 40, 24, 160};
    // A background that differs pixel by pixel, so every blend shows.
    Target background;
    // The multiplier is odd, so no two pixels get the same value modulo 2^32; alpha varies too.
    for (size_t i = 0; i < background.px.size(); ++i)
        background.px[i] = static_cast<uint32_t>(i * 2654435761u);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start from the same background, and the views are taken after the copies so each
        // rasterizer writes to its own pixels.
        Target fast = background, plain = background;
        eng::SoftRasterizer fastRaster, plainRaster;
        fastRaster.SetTarget(fast.View());
        plainRaster.SetTarget(plain.View());
        plainRaster.SetPlainFill(true);
        for (eng::SoftRasterizer* r : {&fastRaster, &plainRaster}) {
            r->SetClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
            r->DrawTriangles(c.textured ? &tex : nullptr, c.vertices.data(),
                             static_cast<int>(c.vertices.size()), c.indices.data(),
                             static_cast<int>(c.indices.size()), c.blend);
        }
        // Whole pixels with no tolerance: alpha must match as well, and so must everything outside
        // the clip.
        EXPECT_EQ(fast.px, plain.px);
        // Without this, two fills that both drew nothing would pass.
        EXPECT_NE(plain.px, background.px) << "nothing was drawn";
    }
}

TEST(SpanRasterizer, SkipsIndicesOutsideTheVertices) {
    Target t;
    eng::SoftRasterizer r;
    r.SetTarget(t.View());
    r.Clear({0, 0, 0, 255});
    const SDL_Vertex v[3] = {V(0, 0, {255, 0, 0, 255}), V(60, 0, {255, 0, 0, 255}), V(0, 40, {255, 0, 0, 255})};
    // The first triangle names vertex 7 of 3 and the second vertex -1. Each is dropped whole,
    // though its other two indices are valid.
    const int bad[6] = {0, 1, 7, -1, 1, 2};
    r.DrawTriangles(nullptr, v, 3, bad, 6, false);
    // The three vertices would make a large visible triangle, so zero comes from the skipping; it
    // also means that Clear does not add to this count.
    EXPECT_EQ(r.pixelsFilled(), 0u);
}

// ---- redrawing where the frame changed ----

// A frame: a clear colour and some flat rectangles and triangles.
struct Frame {
    // Calls are painted in order, later ones over earlier ones. Each inner vector is one draw call
    // holding three vertices per triangle.
    SDL_Color clear;
    std::vector<std::vector<SDL_Vertex>> calls;
};

// Six separate vertices rather than four shared ones, so a call's indices are simply 0, 1, 2 and
// so on.
std::vector<SDL_Vertex> Box(float x, float y, float w, float h, SDL_Color c) {
    return {V(x, y, c), V(x + w, y, c), V(x + w, y + h, c), V(x, y, c), V(x + w, y + h, c), V(x, y + h, c)};
}

TEST(DamageRedraw, EveryFrameEqualsTheFrameDrawnFromScratch) {
    const SDL_Color sky{100, 150, 200, 255}, dusk{90, 60, 120, 255};
    const SDL_Color a{255, 0, 0, 255}, b{0, 255, 0, 180}, c{0, 0, 255, 255};
    // The opaque band lies at the back, then the translucent box, and the mover is drawn last.
    // When the mover leaves a place the translucent box covers, the clear colour and that box must
    // both be laid down again; blending onto the old pixels would give another colour.
    auto frame = [&](SDL_Color clear, float moverX, bool extra) {
        Frame f{clear, {Box(0, 0, 64, 20, a), Box(10, 10, 30, 30, b), Box(moverX, 30, 12, 12, c)}};
        // A call that comes and goes between the others, over them and under the mover.
        if (extra) f.calls.insert(f.calls.begin() + 1, Box(40, 2, 20, 40, b));
        return f;
    };
    // Still frames, a moving call under a translucent one, a call added in the middle while the
    // mover moves, the call dropped again, a new clear colour.
    const Frame frames[] = {frame(sky, 5, false),  frame(sky, 5, false), frame(sky, 5, false),
                            frame(sky, 20, false), frame(sky, 21, false), frame(sky, 21, false),
                            frame(sky, 21, true),  frame(sky, 26, true),  frame(sky, 26, false),
                            frame(dusk, 21, false), frame(dusk, 21, false), frame(dusk, 21, false)};
    Target cached, plain;
    eng::SoftRasterizer cachedRaster, plainRaster;
    cachedRaster.SetTarget(cached.View());
    plainRaster.SetTarget(plain.View());
    // Lives across all frames, because what it redraws depends on the frame before; plainRaster
    // carries nothing over and clears each time.
    eng::DamageRedraw cache(cachedRaster);
    int partial = 0;
    for (size_t n = 0; n < std::size(frames); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const Frame& f = frames[n];
        cache.BeginFrame(f.clear);
        plainRaster.Clear(f.clear);
        // Held calls point into these until Finish, as they point into the render system's lists.
        std::vector<std::vector<int>> indices;
        // All index lists are finished before the first Draw takes a pointer into them.
        for (const auto& call : f.calls) {
            indices.emplace_back(call.size());
            std::vector<int>& idx = indices.back();
            for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
        }
        for (size_t k = 0; k < f.calls.size(); ++k) {
            const auto& call = f.calls[k];
            const std::vector<int>& idx = indices[k];
            // The first vertex can speak for the call because Box gives all its vertices one
            // colour.
            const bool blend = call[0].color.a != 255;
            cache.Draw(nullptr, 0, call.data(), static_cast<int>(call.size()), idx.data(), static_cast<int>(idx.size()),
                       blend);
            plainRaster.DrawTriangles(nullptr, call.data(), static_cast<int>(call.size()), idx.data(),
                                      static_cast<int>(idx.size()), blend);
        }
        // Held calls may not have reached the target before this, so the comparison has to follow
        // it.
        cache.Finish();
        // Stops at the first mismatch, since later frames build on the pixels kept in cached and
        // would only repeat the error.
        ASSERT_EQ(cached.px, plain.px);
        // Counts frames that touched fewer than all 64 * 48 = 3072 pixels.
        if (cache.redrawnPixels() < kW * kH) ++partial;
    }
    // Five frames repeat the one before them (1, 2, 5, 10 and 11), so reaching six takes at least
    // one changed frame that was redrawn only in part.
    EXPECT_GE(partial, 6) << "still frames and small changes should not redraw everything";
}

}  // namespace
