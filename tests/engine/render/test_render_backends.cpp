// Backends and the render system's bookkeeping: null-backend counts, culling, the window mapping,
// the upload cache.
#include "engine/render/screen.h"
#include "tests/engine/render/render_fixture.h"

namespace rendertest {
namespace {

constexpr glm::vec4 kRed{1, 0, 0, 1}, kGrey{0.6f, 0.6f, 0.6f, 1};

eng::NullBackend& NullOf(eng::RenderSystem& rs) {
    return static_cast<eng::NullBackend&>(rs.backend());
}

TEST_F(RenderTest, NullBackendCountsWhatTheSystemSubmits) {
    auto& rs = AddNull();
    auto* cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    cam->orthographic = true;  // straight down and parallel: only the tops face the camera
    eng::BoxRenderer* boxes[3];
    for (int i = 0; i < 3; ++i) boxes[i] = MakeBox({i - 1.0f, 0, 0}, {0.5f, 0.5f, 0.5f}, kRed, kGrey);
    auto* sr = world().CreateObject("Sprite")->AddComponent<eng::SpriteRenderer>();
    sr->sprite = eng::Sprite::FromTexture(Quadrants(8, 8, {255, 0, 0, 255}, {}, {}, {}));
    sr->transform().SetPosition({0, 2, 0});  // above the boxes, nearer the camera
    sr->transform().SetEulerAngles({90, 0, 0});
    rs.AddUiPainter([](eng::UiDrawList& ui) { ui.AddRect(0, 0, 10, 10, {1, 1, 1, 1}); });

    Tick();
    const auto& n = NullOf(rs);
    EXPECT_EQ(n.counters().frames, 1u);
    EXPECT_EQ(n.counters().presents, 1u);
    EXPECT_EQ(rs.facesDrawn(), 4);
    // The three flat tops share one call, the sprite (nearest, last) another, the interface a third.
    EXPECT_EQ(n.frameDrawCalls(), 3u);
    EXPECT_EQ(n.frameTriangles(), 10u);
    EXPECT_EQ(n.counters().texturedCalls, 1u);
    EXPECT_EQ(n.counters().lastClearColor, kBackground);

    // Disabled, inactive and destroyed renderers are not drawn; a transparent one is skipped.
    boxes[0]->SetEnabled(false);
    boxes[1]->gameObject()->SetActive(false);
    world().Destroy(boxes[2]->gameObject());
    sr->color.a = 0.0f;
    Tick();  // the destroy lands at the end of this frame
    Tick();
    EXPECT_EQ(rs.facesDrawn(), 0);
    EXPECT_EQ(n.frameDrawCalls(), 1u);  // the interface only
    EXPECT_EQ(rs.stats().frames, 3u);

    // The null backend has no pixels: screenshots fail, warning once.
    const std::string path = (tempDir() / "none.png").string();
    EXPECT_FALSE(rs.Screenshot(path));
    EXPECT_FALSE(rs.Screenshot(path));
    EXPECT_EQ(log.Count("null backend: no pixels"), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RenderTest, BackFacesAndFacesAcrossTheNearPlaneAreCulled) {
    struct Case {
        const char* what;
        glm::vec3 camPos, camEuler;
        int drawn;
    };
    const Case cases[] = {
        {"straight above", {0, 10, 0}, {90, 0, 0}, 1},
        {"above, in front, to the right", {4, 6, -6}, {30, -30, 0}, 3},
        {"level in front", {0, 0, -6}, {0, 0, 0}, 1},
        {"inside the box", {0, 0, 0}, {0, 0, 0}, 0},
        {"box behind the camera", {0, 0, 6}, {0, 0, 0}, 0},
        {"box nearer than the near plane", {0, 0, -0.7f}, {0, 0, 0}, 0},
    };
    auto& rs = AddNull();
    MakeBox({0, 0, 0}, {1, 1, 1}, kRed, kGrey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* cam = MakeCamera(c.camPos, c.camEuler);
        Tick();
        EXPECT_EQ(rs.facesDrawn(), c.drawn);
        EXPECT_EQ(rs.stats().facesCulled, 6 - c.drawn);
        world().DestroyImmediate(cam->gameObject());
    }
}

TEST_F(RenderTest, WindowPointsMapThroughTheLetterbox) {
    struct Case {
        int winW, winH;
        glm::vec2 window, logical;
    };
    const Case cases[] = {
        {720, 1280, {0, 0}, {0, 1280}},  // same size: only y flips
        {720, 1280, {720, 1280}, {720, 0}},
        {360, 640, {180, 320}, {360, 640}},  // half size
        {1440, 1280, {360, 0}, {0, 1280}},   // wide window: bars left and right
        {1440, 1280, {1080, 1280}, {720, 0}},
        {1440, 1280, {100, 640}, {-260, 640}},  // on a bar: outside the screen
        {720, 1920, {0, 320}, {0, 1280}},       // tall window: bars top and bottom
        {720, 1920, {360, 1600}, {360, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.winW << "x" << c.winH << " at " << c.window.x << "," << c.window.y);
        const glm::vec2 l = eng::LetterboxToLogical(c.window.x, c.window.y, c.winW, c.winH);
        EXPECT_NEAR(l.x, c.logical.x, 1e-3f);
        EXPECT_NEAR(l.y, c.logical.y, 1e-3f);
    }
}

TEST_F(RenderTest, WindowModeLetterboxesAndStillReadsA720By1280Frame) {
    eng::SdlBackend::Options o;
    o.mode = eng::SdlBackend::Mode::Window;  // an invisible window under the dummy video driver
    auto& rs = world().AddSystem<eng::RenderSystem>(std::make_unique<eng::SdlBackend>(o));
    auto& sdl = static_cast<eng::SdlBackend&>(rs.backend());
    ASSERT_TRUE(sdl.windowed()) << "no window could be opened with this video driver";
    SDL_SetWindowSize(sdl.window(), 1440, 1280);
    const glm::vec2 corner = rs.WindowToLogical(360, 0);
    EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 1280.0f, 1e-3f);
    const glm::vec2 far = rs.WindowToLogical(1080, 1280);
    EXPECT_NEAR(far.x, 720.0f, 1e-3f);
    EXPECT_NEAR(far.y, 0.0f, 1e-3f);

    auto* cam = MakeCamera({0, 6, -4}, {55, 0, 0});
    MakeBox({0, 0, 0}, {1, 1, 1}, kRed, kGrey);
    Tick();
    const Image img = Capture(rs);
    ASSERT_EQ(img.w, 720);
    ASSERT_EQ(img.h, 1280);
    const glm::vec3 top = cam->WorldToScreenPoint({0, 0.5f, 0});
    EXPECT_TRUE(Near(img.At(top.x, top.y), Bytes(kRed)));
    EXPECT_TRUE(Near(img.At(5, 5), Bytes(kBackground)));
}

TEST_F(RenderTest, AWindowShowsAFrameOnlyWhenItChanged) {
    using WR = eng::SdlBackend::WindowRasterizer;
    auto& rs = world().AddSystem<eng::RenderSystem>(nullptr);
    auto* cam = MakeCamera({0, 6, -4}, {55, 0, 0});
    eng::BoxRenderer* box = MakeBox({0, 0, 0}, {1, 1, 1}, kRed, kGrey);
    for (WR rasterizer : {WR::Renderer, WR::Span}) {
        SCOPED_TRACE(rasterizer == WR::Span ? "span rasterizer" : "SDL renderer");
        eng::SdlBackend::Options o;
        o.mode = eng::SdlBackend::Mode::Window;
        o.windowRasterizer = rasterizer;
        rs.SetBackend(std::make_unique<eng::SdlBackend>(o));
        auto& sdl = static_cast<eng::SdlBackend&>(rs.backend());
        ASSERT_TRUE(sdl.windowed()) << "no window could be opened with this video driver";
        box->transform().SetPosition({0, 0, 0});
        Tick();
        EXPECT_EQ(sdl.presents(), 1u);
        EXPECT_TRUE(sdl.frameChanged());
        for (int i = 0; i < 5; ++i) Tick();
        EXPECT_EQ(sdl.presents(), 1u) << "a still screen is shown once";
        EXPECT_FALSE(sdl.frameChanged());

        // A move shows once; the frame read back is the new one.
        box->transform().SetPosition({1.5f, 0, 0});
        Tick();
        Tick();
        EXPECT_EQ(sdl.presents(), 2u);
        const glm::vec3 top = cam->WorldToScreenPoint({1.5f, 0.5f, 0});
        const glm::vec3 before = cam->WorldToScreenPoint({-0.3f, 0.5f, 0});
        const Image img = Capture(rs);
        EXPECT_TRUE(Near(img.At(top.x, top.y), Bytes(kRed)));
        EXPECT_TRUE(Near(img.At(before.x, before.y), Bytes(kBackground)));

        // An uncovered window is shown again, and only once, though nothing changed.
        sdl.Expose(false);
        Tick();
        Tick();
        EXPECT_EQ(sdl.presents(), 3u);
        sdl.Expose(true);
        Tick();
        EXPECT_EQ(sdl.presents(), 4u);
        EXPECT_TRUE(Near(Capture(rs).At(top.x, top.y), Bytes(kRed)));
    }
}

TEST_F(RenderTest, AutoModeDrawsOffscreenWithoutADisplay) {
    // The tests run with the dummy video driver: there is no display to open a window on.
    eng::SdlBackend sdl;
    EXPECT_TRUE(sdl.ok());
    EXPECT_FALSE(sdl.windowed());
    EXPECT_STREQ(sdl.name(), "sdl-offscreen");
    const glm::vec2 p = sdl.WindowToLogical(100, 200);
    EXPECT_NEAR(p.x, 100.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1080.0f, 1e-3f);
}

TEST_F(RenderTest, UploadsAreCachedPerTextureAndDroppedWhenItIsGone) {
    auto& rs = AddOffscreen();
    auto& sdl = static_cast<eng::SdlBackend&>(rs.backend());
    MakeCamera({0, 10, 0}, {90, 0, 0});
    auto shared = eng::Sprite::FromTexture(Quadrants(16, 16, {255, 0, 0, 255}, {}, {}, {}));
    auto own = eng::Sprite::FromTexture(Quadrants(16, 16, {0, 255, 0, 255}, {}, {}, {}));
    auto* a = MakeBox({-1, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}, kGrey);
    auto* b = MakeBox({1, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}, kGrey);
    auto* c = MakeBox({0, 0, 2}, {1, 1, 1}, {1, 1, 1, 1}, kGrey);
    a->topSprite = shared;
    b->topSprite = shared;
    c->topSprite = own;
    TickFrames(3);
    EXPECT_EQ(sdl.cachedTextureCount(), 2u);

    c->topSprite.reset();
    own.reset();  // the last owner: the texture is gone
    TickFrames(2);
    EXPECT_EQ(sdl.cachedTextureCount(), 1u);
}

// A window never waits for a picture a worker is still decoding: the frame that needs it is not shown
// (the window keeps its last frame) and reports a change, so the loop runs on; the first frame with
// every picture is shown whole. Offscreen frames wait, so their pixels never depend on timing.
TEST_F(RenderTest, AWindowDoesNotWaitForAPictureStillDecoding) {
    using WR = eng::SdlBackend::WindowRasterizer;
    const std::filesystem::path file = tempDir() / "green.png";
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    // A quad over the middle of the screen, textured with the whole picture.
    const auto corner = [](float x, float y, float u, float v) {
        return SDL_Vertex{{x, y}, {255, 255, 255, 255}, {u, v}};
    };
    const SDL_Vertex quad[4] = {corner(200, 400, 0, 0), corner(520, 400, 1, 0), corner(520, 880, 1, 1),
                                corner(200, 880, 0, 1)};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    const auto drawFrame = [&](eng::SdlBackend& sdl, const std::shared_ptr<eng::Texture>& picture) {
        sdl.BeginFrame({0, 0, 0, 1});
        sdl.DrawTriangles(&picture, quad, 4, indices, 6);
        sdl.Present();
    };
    const auto middle = [](eng::SdlBackend& sdl) {
        std::vector<uint8_t> px(static_cast<size_t>(eng::kScreenWidth) * eng::kScreenHeight * 4);
        EXPECT_TRUE(sdl.ReadPixels(px.data()));
        const size_t at = (static_cast<size_t>(640) * eng::kScreenWidth + 360) * 4;
        return Rgba{px[at], px[at + 1], px[at + 2], px[at + 3]};
    };
    const auto waitDecoded = [](const std::shared_ptr<eng::Texture>& t) {
        for (int i = 0; i < 500 && !t->decoded(); ++i) SDL_Delay(10);
        return t->decoded();
    };
    for (WR rasterizer : {WR::Renderer, WR::Span}) {
        SCOPED_TRACE(rasterizer == WR::Span ? "span rasterizer" : "SDL renderer");
        eng::SdlBackend::Options o;
        o.mode = eng::SdlBackend::Mode::Window;
        o.windowRasterizer = rasterizer;
        eng::SdlBackend sdl(o);
        ASSERT_TRUE(sdl.windowed()) << "no window could be opened with this video driver";
        drawFrame(sdl, nullptr);
        ASSERT_EQ(sdl.presents(), 1u);

        // Nothing has asked for this picture yet: the first frame that draws it asks and goes unshown.
        auto picture = eng::Texture::FromFile(file, "green");
        ASSERT_NE(picture, nullptr);
        ASSERT_FALSE(picture->decoded());
        drawFrame(sdl, picture);
        EXPECT_EQ(sdl.presents(), 1u) << "a frame missing a picture is not shown";
        EXPECT_TRUE(sdl.frameChanged()) << "the loop must not rest while a picture is on its way";
        ASSERT_TRUE(waitDecoded(picture));
        drawFrame(sdl, picture);
        EXPECT_EQ(sdl.presents(), 2u);
        EXPECT_TRUE(Near(middle(sdl), Rgba{0, 255, 0, 255}));
    }

    eng::SdlBackend offscreen;
    ASSERT_FALSE(offscreen.windowed());
    auto picture = eng::Texture::FromFile(file, "green");
    ASSERT_FALSE(picture->decoded());
    drawFrame(offscreen, picture);
    EXPECT_TRUE(Near(middle(offscreen), Rgba{0, 255, 0, 255})) << "offscreen frames wait for their pictures";
}

}  // namespace
}  // namespace rendertest
