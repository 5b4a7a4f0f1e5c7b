#pragma once
// Shared set-up of the render tests: a world with a camera and a render system, and screenshots
// read back as pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/box_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace rendertest {

using Rgba = std::array<int, 4>;

// A PNG read back from disk, RGBA rows top first.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Pixel at screen point (x, y) with the origin bottom-left, y up.
    Rgba At(float x, float yUp) const {
        const int px = static_cast<int>(x), py = h - 1 - static_cast<int>(yUp);
        if (px < 0 || py < 0 || px >= w || py >= h) return {-1, -1, -1, -1};
        const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline Image LoadPng(const std::string& path) {
    Image img;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return img;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return img;
    img.w = s->w;
    img.h = s->h;
    img.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(y) * s->w * 4],
                    static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return img;
}

// Colour as bytes, the way the backend rounds it.
inline Rgba Bytes(const glm::vec4& c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

inline ::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3]
                   << ") expected (" << expected[0] << "," << expected[1] << "," << expected[2] << ","
                   << expected[3] << ")";
    }
    return ::testing::AssertionSuccess();
}

class RenderTest : public capytest::TestWorld {
  protected:
    static constexpr glm::vec4 kBackground{0.0f, 0.0f, 1.0f, 1.0f};

    eng::RenderSystem& AddOffscreen() {
        eng::SdlBackend::Options o;
        o.mode = eng::SdlBackend::Mode::Offscreen;
        return world().AddSystem<eng::RenderSystem>(std::make_unique<eng::SdlBackend>(o));
    }
    eng::RenderSystem& AddNull() {
        return world().AddSystem<eng::RenderSystem>(std::make_unique<eng::NullBackend>());
    }
    eng::Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& euler) {
        auto* o = world().CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetPosition(pos);
        o->transform().SetEulerAngles(euler);
        auto* c = o->AddComponent<eng::Camera>();
        c->backgroundColor = kBackground;
        return c;
    }
    eng::BoxRenderer* MakeBox(const glm::vec3& pos, const glm::vec3& size, const glm::vec4& top,
                              const glm::vec4& side) {
        auto* o = world().CreateObject("Box");
        o->transform().SetPosition(pos);
        auto* b = o->AddComponent<eng::BoxRenderer>();
        b->size = size;
        b->topColor = top;
        b->sideColor = side;
        return b;
    }
    // Takes a screenshot through the render system and reads the file back.
    Image Capture(eng::RenderSystem& rs, const std::string& name = "shot.png") {
        const std::string path = (tempDir() / name).string();
        EXPECT_TRUE(rs.Screenshot(path));
        return LoadPng(path);
    }
};

// A w x h texture in four flat quadrants. Tests use tens of pixels, not two: the software
// renderer samples with a half-texel skew that only shows on tiny textures.
inline std::shared_ptr<eng::Texture> Quadrants(int w, int h, Rgba tl, Rgba tr, Rgba bl, Rgba br) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba& c = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
            for (int v : c) bytes.push_back(static_cast<uint8_t>(v));
        }
    return eng::Texture::FromPixels(w, h, bytes.data(), "quadrants");
}

}  // namespace rendertest
