// Pictures loaded from files: sized from the header without decoding, decoded on first use (or
// ahead, on a worker, while a renderer draws pixels), and a damaged file that fails only then.
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

namespace {

class LazyTextureTest : public capytest::TestWorld {
  protected:
    // A 5 x 3 PNG with one marked pixel; answers its path.
    std::string Png(const std::string& name) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        const SDL_Rect mark{4, 2, 1, 1};
        SDL_FillRect(s, &mark, SDL_MapRGBA(s->format, 250, 5, 6, 77));
        const std::string path = (tempDir() / name).string();
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }
};

TEST_F(LazyTextureTest, SizeComesFromTheHeaderAndPixelsOnFirstUse) {
    auto t = eng::Texture::FromFile(Png("a.png"), "a");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 5);
    EXPECT_EQ(t->height(), 3);
    EXPECT_FALSE(t->decoded()) << "nothing asked for the pixels yet";
    uint8_t px[4];
    t->GetPixel(4, 2, px);
    EXPECT_TRUE(t->decoded());
    EXPECT_EQ(px[0], 250);
    EXPECT_EQ(px[3], 77);
}

TEST_F(LazyTextureTest, OnlyARendererThatDrawsPixelsDecodesAhead) {
    const std::string file = Png("b.png");
    {
        auto& rs = world().AddSystem<eng::RenderSystem>(std::make_unique<eng::NullBackend>());
        (void)rs;
        EXPECT_FALSE(eng::Texture::decodeAhead());
        auto t = eng::Texture::FromFile(file);
        Tick();
        EXPECT_FALSE(t->decoded()) << "a run without drawing never decodes";
    }
    ResetWorld();
    eng::SdlBackend::Options o;
    o.mode = eng::SdlBackend::Mode::Offscreen;
    world().AddSystem<eng::RenderSystem>(std::make_unique<eng::SdlBackend>(o));
    EXPECT_TRUE(eng::Texture::decodeAhead());
    auto t = eng::Texture::FromFile(file);
    // Whether or not the worker has finished, the pixels read are the file's.
    uint8_t px[4];
    t->GetPixel(0, 0, px);
    EXPECT_EQ(px[2], 30);
    ResetWorld();
    EXPECT_FALSE(eng::Texture::decodeAhead()) << "the renderer's request ends with it";
}

TEST_F(LazyTextureTest, ADamagedPictureFailsWhenDecodedAndReadsTransparent) {
    // A real header followed by garbage: sized at load, refused (logged) when the pixels are needed.
    const std::string good = Png("c.png");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(40);
    bytes += std::string(64, '\x5a');
    const std::string bad = (tempDir() / "bad.png").string();
    std::ofstream(bad, std::ios::binary) << bytes;
    auto t = eng::Texture::FromFile(bad, "bad");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 5);
    EXPECT_EQ(t->surface(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot decode \"bad\""));
    uint8_t px[4] = {1, 1, 1, 1};
    t->GetPixel(0, 0, px);
    EXPECT_EQ(px[3], 0);
    EXPECT_FALSE(eng::Texture::FromFile((tempDir() / "missing.png").string()));
}

// Whether a picture may be drawn without blending is found with its pixels: one translucent pixel
// anywhere makes it blended, however it was made.
TEST_F(LazyTextureTest, OpaqueIsFoundWithThePixels) {
    auto file = eng::Texture::FromFile(Png("marked.png"), "marked");  // its last pixel is at alpha 77
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->opaque());
    EXPECT_TRUE(file->decoded()) << "asking decodes, as surface() does";
    uint8_t px[4 * 6];
    for (int i = 0; i < 6; ++i) {
        px[i * 4] = 1, px[i * 4 + 1] = 2, px[i * 4 + 2] = 3, px[i * 4 + 3] = 255;
    }
    EXPECT_TRUE(eng::Texture::FromPixels(3, 2, px)->opaque());
    px[5 * 4 + 3] = 254;
    EXPECT_FALSE(eng::Texture::FromPixels(3, 2, px)->opaque());
    EXPECT_TRUE(eng::Texture::White()->opaque());
}

}  // namespace
