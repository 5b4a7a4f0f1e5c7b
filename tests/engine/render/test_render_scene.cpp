// The scene as the offscreen SDL backend draws it, checked on screenshots read back from disk.
#include <fstream>

#include "tests/engine/render/render_fixture.h"

namespace rendertest {
namespace {

// Draws small scenes through the offscreen backend and compares chosen pixels of the saved PNG
// with computed colours. A test builds a world, calls Tick to draw it, captures a screenshot and
// samples it where the camera projects known world points. Projected points and Image::At both
// count from the bottom-left with y up, so they need no conversion. Scene changes need another
// Tick before the next capture. The painter-order test uses the null backend, since it checks
// calls and not pixels.
constexpr glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kGrey{0.6f, 0.6f, 0.6f, 1}, kYellow{1, 1, 0, 1};

// Scales the colour before rounding to bytes and leaves alpha alone: red at a shade of 0.5 gives
// (128, 0, 0, 255).
Rgba Shaded(const glm::vec4& c, float shade) {
    return Bytes({glm::vec3(c) * shade, c.a});
}

TEST_F(RenderTest, BoxShowsItsTopColourAndShadedSideOverTheBackground) {
    auto& rs = AddOffscreen();
    // Above and in front of the box, looking down at 55 degrees: the top and the -z side show.
    auto* cam = MakeCamera({0, 6, -4}, {55, 0, 0});
    MakeBox({0, 0, 0}, {1, 1, 1}, kRed, kGrey);
    Tick();
    // The camera sits at x = 0, within the box's width, so both x sides face away, as do the
    // bottom and the +z side.
    EXPECT_EQ(rs.facesDrawn(), 2);
    const Image img = Capture(rs);
    ASSERT_EQ(img.w, 720);
    ASSERT_EQ(img.h, 1280);
    const glm::vec3 top = cam->WorldToScreenPoint({0, 0.5f, 0});
    EXPECT_TRUE(Near(img.At(top.x, top.y), Bytes(kRed)));
    const glm::vec3 front = cam->WorldToScreenPoint({0, 0, -0.5f});
    // Index 5 of kFaceShade belongs to the -z side, whose centre is the point sampled here.
    EXPECT_TRUE(Near(img.At(front.x, front.y), Shaded(kGrey, eng::BoxRenderer::kFaceShade[5])));
    // Two opposite screen corners and a point 250 pixels above the top face's centre; the box
    // covers roughly 160 pixels per unit here, so its far edge is well below that.
    for (glm::vec2 p : {glm::vec2{5, 5}, glm::vec2{715, 1275}, glm::vec2{top.x, top.y + 250}})
        EXPECT_TRUE(Near(img.At(p.x, p.y), Bytes(kBackground)));
}

TEST_F(RenderTest, TopPictureIsUprightSeenFromAboveEvenOnAMirroredBox) {
    auto& rs = AddOffscreen();
    // Straight down with screen-up along +z, so the picture's top edge lies toward +z.
    auto* cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    const Rgba tl{255, 0, 0, 255}, tr{0, 255, 0, 255}, bl{255, 255, 0, 255}, br{255, 255, 255, 255};
    auto sprite = eng::Sprite::FromTexture(Quadrants(64, 64, tl, tr, bl, br));
    auto* box = MakeBox({0, 0, 0}, {2, 1, 2}, {1, 1, 1, 1}, kGrey);
    box->topSprite = sprite;
    struct Quadrant {
        glm::vec3 world;
        Rgba colour;
    };
    // Each point is the centre of one quadrant on the 2 x 2 top face, at y = 0.5, far from the
    // seams where sampling could mix colours.
    const Quadrant quads[] = {{{-0.5f, 0.5f, 0.5f}, tl},
                              {{0.5f, 0.5f, 0.5f}, tr},
                              {{-0.5f, 0.5f, -0.5f}, bl},
                              {{0.5f, 0.5f, -0.5f}, br}};
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        // A negative scale on one axis reverses the winding of the corners on screen, so culling
        // by winding alone would pick the bottom instead of the top.
        box->transform().SetLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
        Tick();
        EXPECT_EQ(rs.facesDrawn(), 1);
        const Image img = Capture(rs);
        for (const Quadrant& q : quads) {
            // A mirrored box shows the picture mirrored, but it is its top face that shows.
            glm::vec3 w = q.world;
            if (mirrored) w.x = -w.x;
            const glm::vec3 s = cam->WorldToScreenPoint(w);
            EXPECT_TRUE(Near(img.At(s.x, s.y), q.colour));
        }
    }
}

TEST_F(RenderTest, AFaceDownBoxShowsItsBottomPicture) {
    auto& rs = AddOffscreen();
    auto* cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    const Rgba blue{0, 0, 255, 255};
    auto* box = MakeBox({0, 0, 0}, {2, 1, 2}, kRed, kGrey);
    box->bottomSprite = eng::Sprite::FromTexture(Quadrants(32, 32, blue, blue, blue, blue));
    // Computed once for all three captures: the box is centred on the origin, so after the half
    // turn its upper surface is still at y = 0.5.
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0.5f, 0});
    Tick();
    EXPECT_TRUE(Near(Capture(rs).At(centre.x, centre.y), Bytes(kRed)));  // face up: the top shows
    box->transform().SetEulerAngles({0, 0, 180});
    Tick();
    // Plain blue is expected: the picture is neither darkened by the bottom's shade nor tinted by
    // the grey side colour.
    EXPECT_TRUE(Near(Capture(rs).At(centre.x, centre.y), blue));
    box->bottomSprite.reset();  // without a picture the bottom is a shaded side
    Tick();
    EXPECT_TRUE(Near(Capture(rs).At(centre.x, centre.y), Shaded(kGrey, eng::BoxRenderer::kFaceShade[3])));
}

TEST_F(RenderTest, NearBoxCoversFarBoxWhateverTheCreationOrder) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near created first" : "far created first");
        // Each pass needs an empty world, or the boxes and camera of the first order would still
        // be there in the second.
        ResetWorld();
        auto& rs = AddOffscreen();
        auto* cam = MakeCamera({0, 0, -6}, {0, 0, 0});
        eng::BoxRenderer* nearBox = nullptr;
        eng::BoxRenderer* farBox = nullptr;
        auto makeNear = [&] { nearBox = MakeBox({0, 0, 0}, {1, 1, 1}, kGrey, kRed); };
        auto makeFar = [&] { farBox = MakeBox({0, 0, 4}, {3, 3, 3}, kGrey, kGreen); };
        if (nearFirst) {
            makeNear();
            makeFar();
        } else {
            makeFar();
            makeNear();
        }
        Tick();
        const float frontShade = eng::BoxRenderer::kFaceShade[5];
        const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, -0.5f});
        // On the far box's front face but clear of the near box: 1.2 / 8.5 is about 0.14 off the
        // axis, while the near box's front edge reaches 0.5 / 5.5, about 0.09.
        const glm::vec3 farOnly = cam->WorldToScreenPoint({1.2f, 0, 2.5f});
        Image img = Capture(rs);
        EXPECT_TRUE(Near(img.At(centre.x, centre.y), Shaded(kRed, frontShade)));
        EXPECT_TRUE(Near(img.At(farOnly.x, farOnly.y), Shaded(kGreen, frontShade)));

        // A higher sorting order draws later than any depth.
        farBox->sortingOrder = 1;
        Tick();
        img = Capture(rs);
        // The same pixel was red a frame ago; the far box now covers the near one although its
        // depth has not changed.
        EXPECT_TRUE(Near(img.At(centre.x, centre.y), Shaded(kGreen, frontShade)));
        (void)nearBox;
    }
}

TEST_F(RenderTest, SpriteQuadFollowsPivotFlipAndTint) {
    auto& rs = AddOffscreen();
    auto* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    auto sprite = eng::Sprite::FromTexture(Quadrants(128, 64, red, green, red, green));
    sprite->pixelsPerUnit = 64.0f;  // 2 x 1 world units
    auto* sr = world().CreateObject("Sprite")->AddComponent<eng::SpriteRenderer>();
    sr->sprite = sprite;
    // With a quad 2 units wide, leftX is -2 * pivot.x: -1 for a centred pivot, 0 for a pivot on
    // the left edge. Flipping swaps the halves but leaves the edges in place.
    struct Case {
        glm::vec2 pivot;
        bool flipX;
        glm::vec4 tint;
        float leftX;  // world x of the quad's left edge
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, false, {1, 1, 1, 1}, -1.0f},
        {{0.5f, 0.5f}, true, {1, 1, 1, 1}, -1.0f},
        {{0.0f, 0.5f}, false, {0.5f, 0.5f, 0.5f, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot.x << " flipX " << c.flipX);
        // The renderer holds this same sprite, so the new pivot takes effect at the next Tick
        // without assigning the sprite again.
        sprite->pivot = c.pivot;
        sr->flipX = c.flipX;
        sr->color = c.tint;
        Tick();
        const Image img = Capture(rs);
        Rgba left = Bytes(glm::vec4(glm::vec3(kRed) * glm::vec3(c.tint), 1));
        Rgba right = Bytes(glm::vec4(glm::vec3(kGreen) * glm::vec3(c.tint), 1));
        if (c.flipX) std::swap(left, right);
        // The samples are the centres of the two halves, then 0.2 past the right edge, then 0.2
        // above the quad's top at y = 0.5.
        const glm::vec3 l = cam->WorldToScreenPoint({c.leftX + 0.5f, 0, 0});
        const glm::vec3 r = cam->WorldToScreenPoint({c.leftX + 1.5f, 0, 0});
        const glm::vec3 outside = cam->WorldToScreenPoint({c.leftX + 2.2f, 0, 0});
        const glm::vec3 above = cam->WorldToScreenPoint({c.leftX + 0.5f, 0.7f, 0});
        EXPECT_TRUE(Near(img.At(l.x, l.y), left));
        EXPECT_TRUE(Near(img.At(r.x, r.y), right));
        EXPECT_TRUE(Near(img.At(outside.x, outside.y), Bytes(kBackground)));
        EXPECT_TRUE(Near(img.At(above.x, above.y), Bytes(kBackground)));
    }
}

TEST_F(RenderTest, InterfaceListDrawsOverTheSceneInTopLeftCoordinates) {
    auto& rs = AddOffscreen();
    MakeCamera({0, 0, -8}, {0, 0, 0});
    MakeBox({0, 0, 0}, {4, 4, 4}, kGrey, kRed);  // fills the middle of the screen
    const glm::vec4 magenta{1, 0, 1, 1};
    auto halfWhite = Quadrants(16, 16, {255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128},
                               {255, 255, 255, 128});
    int painted = 0;
    // AddRect counts y downwards while Image::At counts it upwards: the rectangle at y 0 to 40 is
    // read back at 1270, which is image row 9.
    const int id = rs.AddUiPainter([&](eng::UiDrawList& ui) {
        ++painted;
        ui.AddRect(310, 590, 100, 100, magenta);                 // over the screen centre
        ui.AddRect(0, 0, 40, 40, kYellow);                       // the top-left corner
        ui.AddRect(0, 0, 40, 40, {0, 1, 1, 0.0f});               // fully transparent: leaves what is below
        ui.AddRect(680, 1240, 40, 40, {1, 1, 1, 1}, halfWhite);  // translucent pixels blend
    });
    Tick();
    Image img = Capture(rs);
    EXPECT_EQ(painted, 1);  // the screenshot reuses the frame's list
    EXPECT_TRUE(Near(img.At(360, 640), Bytes(magenta)));
    EXPECT_TRUE(Near(img.At(10, 1270), Bytes(kYellow)));
    // The bottom-left corner must stay background; a list drawn upside down would put the yellow
    // square here.
    EXPECT_TRUE(Near(img.At(10, 10), Bytes(kBackground)));
    // White at alpha 128 over the blue background: red and green rise to about 128, blue stays at
    // 255.
    EXPECT_TRUE(Near(img.At(700, 20), {128, 128, 255, 255}, 3));
    // The fully transparent rectangle counts as a quad too.
    EXPECT_EQ(rs.stats().uiQuads, 4);

    rs.RemoveUiPainter(id);
    Tick();
    img = Capture(rs);
    EXPECT_TRUE(Near(img.At(360, 640), Shaded(kRed, eng::BoxRenderer::kFaceShade[5])));
    // The list is rebuilt for each frame, so with its only painter gone it ends up empty.
    EXPECT_TRUE(rs.uiDrawList().empty());
}

TEST_F(RenderTest, PaintersMayAddAndRemovePaintersWhilePainting) {
    auto& rs = AddNull();
    std::vector<std::string> calls;
    int second = 0;
    // Declared before the call because the lambda captures it by reference; the id is read only
    // when the painter runs, after the assignment.
    int first = 0;
    first = rs.AddUiPainter([&](eng::UiDrawList&) {
        calls.push_back("first");
        // The lambda goes on using its captures after removing itself, so the system must keep a
        // running painter alive until it returns.
        rs.RemoveUiPainter(first);
        second = rs.AddUiPainter([&](eng::UiDrawList&) { calls.push_back("second"); });
    });
    Tick();
    Tick();
    // A painter added during painting waits for the next frame; had it run at once, "second" would
    // appear twice after two ticks.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(second, 0);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheLogicalScreenAndRepeatsExactly) {
    auto& rs = AddOffscreen();
    MakeCamera({0, 6, -4}, {55, 0, 0});
    MakeBox({0, 0, 0}, {1, 1, 1}, kRed, kGrey);
    Tick();
    const std::string a = (tempDir() / "a.png").string();
    ASSERT_TRUE(rs.Screenshot(a));
    std::ifstream f(a, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // The eight bytes fill sig with no terminating NUL, so both strings are built with an explicit
    // length.
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const Image first = LoadPng(a);
    // LoadPng answers an empty image on failure; these size checks keep two failed loads from
    // passing as equal pixels further down.
    EXPECT_EQ(first.w, 720);
    EXPECT_EQ(first.h, 1280);

    // The same scene in a fresh world draws the same bytes.
    ResetWorld();
    auto& again = AddOffscreen();
    MakeCamera({0, 6, -4}, {55, 0, 0});
    MakeBox({0, 0, 0}, {1, 1, 1}, kRed, kGrey);
    Tick();
    // Compared byte for byte, without the tolerance that Near allows.
    EXPECT_EQ(Capture(again, "b.png").rgba, first.rgba);

    // An unwritable path fails with a log line instead of claiming success.
    EXPECT_FALSE(again.Screenshot((tempDir() / "missing-dir" / "c.png").string()));
    EXPECT_TRUE(log.Contains("[Render] screenshot could not be written"));
}

TEST_F(RenderTest, WithoutACameraOnlyTheInterfaceIsDrawn) {
    auto& rs = AddOffscreen();
    MakeBox({0, 0, 0}, {1, 1, 1}, kRed, kGrey);
    rs.AddUiPainter([](eng::UiDrawList& ui) { ui.AddRect(0, 0, 720, 100, {1, 1, 1, 1}); });
    Tick();
    Tick();
    EXPECT_EQ(rs.facesDrawn(), 0);
    // Two frames without a camera log the message once, not once per frame.
    EXPECT_EQ(log.Count("no enabled camera"), 1);
    const Image img = Capture(rs);
    // Opaque black, because the background colour belongs to the camera and there is none.
    EXPECT_TRUE(Near(img.At(360, 640), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(img.At(360, 1250), {255, 255, 255, 255}));
}

}  // namespace
}  // namespace rendertest
