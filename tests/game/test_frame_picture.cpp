// The offscreen frame drawn by the span rasterizer is the picture SDL's own software renderer draws
// of the same frame: the reference is drawn by SDL in the test itself, from the same prepared frame.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "game/puzzle_scene.h"
#include "host/game_hooks.h"
#include "puzzle/brick_manager.h"
#include "puzzle/game_center.h"
#include "tests/game/game_fixture.h"
#include "tests/game/png_shot.h"
#include "ui/ui_base_sample.h"

namespace gametest {
namespace {

// How far two pictures of one size are apart: the mean difference of the colour channels (0..255)
// and the share of pixels that differ by more than `far` in some channel.
struct Difference {
    double mean = 0.0;
    double farShare = 0.0;
};

Difference Compare(const Shot& a, const Shot& b, int far) {
    double sum = 0.0;
    long farPixels = 0;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x) {
            const uint8_t* p = a.Px(x, y);
            const uint8_t* q = b.Px(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(p[c] - q[c]);
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > far) ++farPixels;
        }
    const double pixels = static_cast<double>(a.s->w) * a.s->h;
    return {sum / (pixels * 3.0), static_cast<double>(farPixels) / pixels};
}

class FramePictureTest : public GameTest {
  protected:
    // Draws the host's last frame through the span rasterizer and then through SDL's software
    // renderer, and answers how far apart the two pictures are.
    Difference SpanAgainstSdl(capy::GameHost& host, const std::string& name) {
        eng::RenderSystem& rs = host.render();
        auto* sdl = dynamic_cast<eng::SdlBackend*>(&rs.backend());
        EXPECT_TRUE(sdl && sdl->spanRasterizer()) << "the headless host should draw with the span rasterizer";
        const std::string span = TempPath(name + "-span.png"), ref = TempPath(name + "-sdl.png");
        EXPECT_TRUE(rs.Screenshot(span));
        eng::SdlBackend::Options o;
        o.mode = eng::SdlBackend::Mode::Offscreen;
        o.offscreenRasterizer = eng::SdlBackend::Rasterizer::SdlSoftware;
        rs.SetBackend(std::make_unique<eng::SdlBackend>(o));
        EXPECT_TRUE(rs.Screenshot(ref));
        Shot a(span), b(ref);
        if (!a.s || !b.s || a.s->w != b.s->w || a.s->h != b.s->h) {
            ADD_FAILURE() << "screenshots missing or of different sizes";
            return {255.0, 1.0};
        }
        return Compare(a, b, 48);
    }
};

struct Case {
    const char* name;
    int level;
    bool paused;  // the pause panel over the board: a translucent full-screen mask and a card
};

TEST_F(FramePictureTest, TheSpanRasterizerDrawsThePictureSdlDraws) {
    const Case cases[] = {{"level1", 1, false}, {"level20", 20, false}, {"paused", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capy::AppOptions o = Options(c.level, 5, 1, false);
        o.noRender = false;
        o.screenshot = TempPath(std::string(c.name) + ".png");
        capy::GameHost host(o, capy::HostMode::Headless, SceneHooks());
        auto* scene = host.world().FindObjectOfType<capy::PuzzleScene>();
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 1500 && scene->brickManager->IsDealing(); ++i) host.world().Tick(1.0f / 60.0f);
        host.world().TickFrames(30);
        if (c.paused) {
            scene->Pause();
            host.world().TickFrames(30);  // past the panel's fade
            ASSERT_TRUE(scene->pausePanel->IsShowing());
        }
        const Difference d = SpanAgainstSdl(host, c.name);
        // Same coverage rule, texel rounding and blending: what differs is the odd texel where a
        // clipped stretch rounds the other way (a few dozen pixels of the 921,600).
        EXPECT_LT(d.mean, 0.1) << "mean channel difference";
        EXPECT_LT(d.farShare, 0.0005) << "share of pixels more than 48 apart";
    }
}

}  // namespace
}  // namespace gametest
