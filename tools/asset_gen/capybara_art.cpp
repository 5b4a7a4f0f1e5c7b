/*
 * Paints the lobby's PNG pictures from layered shapes, back to front, so a later layer covers an
 * earlier one. MakeCapybaraArt drives it all: it walks the table of looks, draws each figure with
 * its accessory and then its hat, and derives the silhouette from the finished figure's alpha. It
 * then runs a second table that pairs a file name and canvas size with a draw function, and ends
 * with the music buttons. The draw functions largely use fixed pixel coordinates, so a picture's
 * size and its function must change together. The look table also feeds CapybaraIds, which keeps
 * ids and files in step.
 */
#include "tools/asset_gen/capybara_art.h"

#include <cmath>
#include <string>

#include "tools/asset_gen/canvas.h"

namespace gen {
namespace {

constexpr float kPi = 3.14159265358979f;

const Color kWhite = Hex(0xFFFFFF);
// Rims and shadows are mixed towards this dark brown instead of black, so changing it shifts their
// tone throughout.
const Color kInk = Hex(0x3B2A20);
const Color kCream = Hex(0xFFF8EC);
const Color kGold = Hex(0xFFC531);

Shape Rect(float x0, float y0, float x1, float y1) {
    // Takes two opposite corners, while RoundRect takes a centre and half sizes. The corners stay
    // sharp, which suits its use as a cutter in Intersect.
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A shape with a dark rim and a top-lit fill: the lobby's version of the house style.
void Shaded(Canvas& c, const Shape& s, Color base, float rim = 3.0f) {
    // The grown copy goes first and the fill then covers its middle, so just a band `rim` pixels
    // wide stays visible. In the other order the rim colour would hide the fill.
    c.Fill(Grow(s, rim), Mix(base, kInk, 0.55f));
    // The gradient spans the shape's own box, so a small part shades from light to dark as fully
    // as a large one.
    c.FillGradient(s, Mix(base, kWhite, 0.3f), Mix(base, kInk, 0.1f), s.y0, s.y1);
}

// ---- the capybara: a chunky front view in a 256 x 256 box, about 40..216 wide ----------------

enum class Hat {
    // The switch in DrawHat has no default, so a new value without a case there would draw
    // nothing.
    Yuzu,
    StrawHat,
    Beanie,
    Flower,
    Crown,
    TopHat,
    Headphones,
    Cap,
    ChefHat,
    PartyHat,
    Beret,
    Mortarboard
};
enum class Extra { None, Scarf, Glasses, Necklace, BowTie, Monocle, Sunglasses, Bandana, Balloon, Medal };

// One row per portrait. Colours stay plain 0xRRGGBB numbers here and become Color values when the
// figure is drawn.
struct Look {
    // Serves both as the file name stem and as the id CapybaraIds hands out, so changing it
    // renames the pictures too.
    const char* id;
    unsigned fur;
    Hat hat;
    unsigned hatColor;
    Extra extra;
    // Has no effect with Extra::None, which paints nothing.
    unsigned extraColor;
};

// Fur colours spread over hue and lightness; no two share a hat, and the accessories differ too.
const Look kLooks[] = {
    {"capy_01", 0xA0703E, Hat::Yuzu, 0xFF9800, Extra::None, 0},
    {"capy_02", 0xEDD3AE, Hat::StrawHat, 0xF2CF73, Extra::Scarf, 0xE53935},
    {"capy_03", 0x9A9AA6, Hat::Beanie, 0x3F7FD8, Extra::Glasses, 0x2B2B33},
    {"capy_04", 0xF0A8BC, Hat::Flower, 0xFF5C8A, Extra::Necklace, 0xFFFDF5},
    {"capy_05", 0xE8B23A, Hat::Crown, 0xFFD54A, Extra::BowTie, 0xD32F2F},
    {"capy_06", 0x4E3020, Hat::TopHat, 0x26262E, Extra::Monocle, 0xFFC531},
    {"capy_07", 0xF7F5F0, Hat::Headphones, 0x7E57C2, Extra::Scarf, 0x29B6F6},
    {"capy_08", 0xE8772E, Hat::Cap, 0x43A047, Extra::Sunglasses, 0x1C1C24},
    {"capy_09", 0xC9A27A, Hat::ChefHat, 0xFFFFFF, Extra::Bandana, 0x1E88E5},
    {"capy_10", 0xB8A2E0, Hat::PartyHat, 0xFF4081, Extra::Balloon, 0xFFEB3B},
    {"capy_11", 0x8FBFA8, Hat::Beret, 0xC62828, Extra::Bandana, 0xFBC02D},
    {"capy_12", 0x5C6B8A, Hat::Mortarboard, 0x263238, Extra::Medal, 0xFFC531},
};

// Hats are placed by fixed coordinates against the head, which spans x 56..200 and y 60..176 in
// DrawCapybara; if the head moves, these must move with it. Within a case the parts go back to
// front.
void DrawHat(Canvas& c, Hat hat, Color k) {
    switch (hat) {
        case Hat::Yuzu:
            Shaded(c, Circle(128, 44, 22), k);
            c.Fill(Circle(121, 36, 5), WithAlpha(kWhite, 0.5f), 2);
            Shaded(c, Rotate(Ellipse(146, 22, 12, 6), -30, 146, 22), Hex(0x5CB85C), 2);
            break;
        case Hat::StrawHat:
            Shaded(c, Ellipse(128, 64, 92, 15), k);
            Shaded(c, RoundRect(128, 44, 44, 24, 18), k);
            c.Fill(RoundRect(128, 58, 45, 6, 3), Hex(0xC62828));
            // Five straws start at x = 92, 110, 128, 146 and 164 and lean 6 pixels right. They end
            // at y = 48, just above the red band, which begins at 52.
            for (int i = 0; i < 5; ++i)
                c.Fill(Capsule({92.0f + i * 18, 30}, {92.0f + i * 18 + 6, 48}, 1.2f),
                       WithAlpha(Mix(k, kInk, 0.4f), 0.5f));
            break;
        case Hat::Beanie:
            // Cutting the circle at y = 76 leaves a dome. The cuff painted next covers y 59..81
            // and so hides the straight cut.
            Shaded(c, Intersect(Circle(128, 76, 64), Rect(0, 0, 256, 76)), k);
            Shaded(c, RoundRect(128, 70, 66, 11, 8), Mix(k, kInk, 0.25f));
            for (int i = 0; i < 6; ++i)
                c.Fill(Capsule({76.0f + i * 20, 63}, {76.0f + i * 20, 77}, 2.0f), WithAlpha(kWhite, 0.25f));
            Shaded(c, Circle(128, 12, 12), kCream);
            break;
        case Hat::Flower: {
            // The petals are joined before shading, so one rim runs round the whole flower;
            // shading them singly would draw rims across their neighbours.
            Shape petals = Circle(172, 44, 13);
            for (int i = 1; i < 5; ++i) {
                // Petal i stands 72 degrees times i clockwise from the top, 16 pixels from the
                // centre (172, 60). The starting petal is i = 0, at (172, 44).
                const float a = 2 * kPi * static_cast<float>(i) / 5.0f;
                petals = Union(petals, Circle(172 + 16 * std::sin(a), 60 - 16 * std::cos(a), 13));
            }
            Shaded(c, petals, k);
            Shaded(c, Circle(172, 60, 8), Hex(0xFFD54A), 2);
            Shaded(c, Rotate(Ellipse(146, 70, 14, 6), 20, 146, 70), Hex(0x66BB6A), 2);
            break;
        }
        case Hat::Crown:
            Shaded(c, Polygon({{84, 70}, {80, 22}, {106, 46}, {128, 12}, {150, 46}, {176, 22}, {172, 70}}, 4),
                   k);
            // The jewels sit on the three outer points of the crown polygon above, so both lists
            // must be changed together.
            for (V2 p : {V2{80, 20}, V2{128, 12}, V2{176, 20}})
                Shaded(c, Circle(p.x, p.y, 7), Hex(0xE53935), 2);
            c.Fill(RoundRect(128, 60, 40, 5, 4), WithAlpha(kWhite, 0.45f));
            break;
        case Hat::TopHat:
            Shaded(c, Ellipse(128, 66, 64, 11), k);
            Shaded(c, RoundRect(128, 34, 38, 32, 6), k);
            c.Fill(RoundRect(128, 56, 39, 6, 2), Hex(0xB71C1C));
            c.Fill(RoundRect(112, 26, 6, 20, 4), WithAlpha(kWhite, 0.18f));
            break;
        case Hat::Headphones:
            // The band is the part of a ring above y = 100. The cups cover y 80..128 at both
            // sides, so they hide its cut ends and must be painted after it.
            c.Fill(Intersect(Outline(Circle(128, 104, 80), 7), Rect(0, 0, 256, 100)), Mix(k, kInk, 0.3f));
            Shaded(c, RoundRect(50, 104, 13, 24, 9), k);
            Shaded(c, RoundRect(206, 104, 13, 24, 9), k);
            break;
        case Hat::Cap:
            Shaded(c, Intersect(Circle(128, 74, 60), Rect(0, 0, 256, 74)), k);
            // The peak is centred right of the dome and covers the dome's cut edge on that side
            // only, which turns the cap sideways.
            Shaded(c, Ellipse(170, 72, 52, 10), Mix(k, kInk, 0.2f));
            Shaded(c, Circle(128, 16, 6), Mix(k, kWhite, 0.4f), 2);
            break;
        case Hat::ChefHat: {
            // Joined into one shape so that the rim follows the outside of the hat and does not
            // cross it between the puffs.
            Shape puff = Union(Union(Circle(100, 36, 24), Circle(128, 26, 28)), Circle(156, 36, 24));
            Shaded(c, Union(puff, RoundRect(128, 54, 44, 14, 6)), k);
            c.Fill(Capsule({110, 46}, {110, 62}, 1.5f), WithAlpha(kInk, 0.25f));
            c.Fill(Capsule({146, 46}, {146, 62}, 1.5f), WithAlpha(kInk, 0.25f));
            break;
        }
        case Hat::PartyHat: {
            const Shape cone = Polygon({{128, 4}, {162, 70}, {94, 70}}, 3);
            // The striped fill needs a colour per pixel, which Shaded cannot give, so the rim is
            // laid down by hand first.
            c.Fill(Grow(cone, 3), Mix(k, kInk, 0.5f));
            c.FillWith(cone, [k](float x, float y) {
                // Slanted stripes, 12 pixels high in a period of 24. At (128, 4) the sum is 580,
                // which leaves 4 and gives the hat colour; at (128, 16) it leaves 16 and gives
                // yellow. The 512 keeps the sum positive, since fmod keeps the sign of its
                // argument.
                return std::fmod(x * 0.5f + y + 512.0f, 24.0f) < 12.0f ? k : Hex(0xFFEB3B);
            });
            Shaded(c, Circle(128, 6, 8), kCream, 2);
            break;
        }
        case Hat::Beret:
            Shaded(c, Rotate(Ellipse(118, 56, 64, 20), -8, 118, 56), k);
            c.Fill(Capsule({124, 34}, {130, 24}, 3), Mix(k, kInk, 0.4f));
            break;
        case Hat::Mortarboard:
            Shaded(c, RoundRect(128, 62, 44, 11, 4), k);
            // The board comes after the cap so that it overlaps the cap's top. The cord then
            // starts at the board's centre, bends at (190, 50) and hangs down to the tassel.
            Shaded(c, Polygon({{128, 20}, {200, 40}, {128, 60}, {56, 40}}, 2), k);
            c.Fill(Capsule({128, 40}, {190, 50}, 2), kGold);
            c.Fill(Capsule({190, 50}, {190, 82}, 2), kGold);
            Shaded(c, RoundRect(190, 86, 5, 8, 3), kGold, 1.5f);
            break;
    }
}

// Runs after the face and before the hat, so accessories lie over the face and a hat may overlap
// them.
void DrawExtra(Canvas& c, Extra extra, Color k) {
    const Color dark = Mix(k, kInk, 0.5f);
    switch (extra) {
        case Extra::None:
            break;
        case Extra::Scarf:
            Shaded(c, RoundRect(128, 176, 72, 12, 11), k);
            Shaded(c, RoundRect(162, 198, 11, 22, 7), k);
            for (int i = 0; i < 4; ++i)
                c.Fill(Rect(151, 190.0f + i * 10, 173, 194.0f + i * 10), WithAlpha(kWhite, 0.35f));
            break;
        case Extra::Glasses:
            // The rings share their centres with the eyes drawn in DrawCapybara, (100, 110) and
            // (156, 110), as do the monocle and the sunglasses. The bridge fills the gap from 100
            // + 17 = 117 to 156 - 17 = 139.
            c.Fill(Outline(Circle(100, 110, 17), 3.2f), k);
            c.Fill(Outline(Circle(156, 110, 17), 3.2f), k);
            c.Fill(Capsule({117, 108}, {139, 108}, 2.5f), k);
            break;
        case Extra::Necklace:
            for (int i = 0; i <= 10; ++i) {
                // Eleven beads run along the lower arc of an ellipse, from 0.15 to 0.85 of a half
                // turn. Bead 0 lands near (74.5, 176) and bead 5, at a quarter turn, lands at the
                // lowest point (128, 188), because y grows downwards.
                const float a = kPi * (0.15f + 0.7f * static_cast<float>(i) / 10.0f);
                Shaded(c, Circle(128 - 60 * std::cos(a), 166 + 22 * std::sin(a), 6), k, 1.5f);
            }
            break;
        case Extra::BowTie:
            Shaded(c, Polygon({{128, 178}, {98, 162}, {98, 194}}, 3), k);
            Shaded(c, Polygon({{128, 178}, {158, 162}, {158, 194}}, 3), k);
            Shaded(c, Circle(128, 178, 8), Mix(k, kInk, 0.2f), 2);
            break;
        case Extra::Monocle:
            c.Fill(Outline(Circle(156, 110, 16), 3), k);
            c.Fill(Circle(156, 110, 14), WithAlpha(kWhite, 0.22f));
            c.Fill(Capsule({170, 118}, {186, 170}, 1.5f), k);
            break;
        case Extra::Sunglasses:
            Shaded(c, RoundRect(100, 110, 22, 13, 7), k, 2.5f);
            Shaded(c, RoundRect(156, 110, 22, 13, 7), k, 2.5f);
            c.Fill(Capsule({122, 106}, {134, 106}, 3), k);
            c.Fill(Capsule({88, 104}, {100, 101}, 2.5f), WithAlpha(kWhite, 0.55f));
            c.Fill(Capsule({144, 104}, {156, 101}, 2.5f), WithAlpha(kWhite, 0.55f));
            break;
        case Extra::Bandana:
            Shaded(c, Polygon({{80, 168}, {176, 168}, {128, 208}}, 4), k);
            for (V2 p : {V2{112, 178}, V2{140, 178}, V2{126, 192}})
                c.Fill(Circle(p.x, p.y, 3.5f), WithAlpha(kWhite, 0.7f));
            break;
        case Extra::Balloon:
            // The string goes first so that the balloon and its knot cover the upper end.
            c.Fill(Capsule({214, 150}, {196, 214}, 1.3f), dark);
            Shaded(c, Ellipse(216, 124, 22, 27), k);
            c.Fill(Ellipse(209, 114, 6, 9), WithAlpha(kWhite, 0.55f), 2);
            Shaded(c, Polygon({{211, 151}, {221, 151}, {216, 158}}), k, 1.5f);
            break;
        case Extra::Medal:
            Shaded(c, Polygon({{116, 170}, {128, 170}, {124, 198}, {112, 194}}), Hex(0x3949AB), 1.5f);
            Shaded(c, Polygon({{128, 170}, {140, 170}, {144, 194}, {132, 198}}), Hex(0xE53935), 1.5f);
            // The disc comes after the two ribbon halves, which meet at x = 128, so it overlaps
            // their lower ends.
            Shaded(c, Circle(128, 206, 14), k, 2.5f);
            c.Fill(Star(128, 207, 8, 3.5f, 5, 0, 1), WithAlpha(kWhite, 0.85f));
            break;
    }
}

// Fixes the layer order of the figure: ground shadow, feet, body, ears, head, face, accessory,
// hat. Each one relies on the next to hide the edge where they join. The coordinates assume a 256
// x 256 canvas.
void DrawCapybara(Canvas& c, const Look& look) {
    const Color fur = Hex(look.fur);
    const Color dark = Mix(fur, kInk, 0.5f);
    const Color light = Mix(fur, kWhite, 0.3f);
    c.Fill(Ellipse(128, 246, 84, 8), WithAlpha(kInk, 0.2f), 6);
    // Body and feet.
    for (float fx : {92.0f, 164.0f}) {
        c.Fill(Grow(Ellipse(fx, 238, 20, 11), 3), dark);
        c.Fill(Ellipse(fx, 238, 20, 11), Mix(fur, kInk, 0.15f));
    }
    const Shape body = Ellipse(128, 198, 86, 48);
    c.Fill(Grow(body, 4), dark);
    c.FillGradient(body, light, fur, 150, 246);
    c.Fill(Ellipse(128, 212, 46, 28), WithAlpha(Mix(fur, kCream, 0.45f), 0.8f), 3);
    // Ears, behind the head.
    for (float ex : {72.0f, 184.0f}) {
        c.Fill(Grow(Circle(ex, 70, 15), 4), dark);
        c.Fill(Circle(ex, 70, 15), fur);
        c.Fill(Circle(ex, 72, 7), Mix(dark, Hex(0xE8A0A0), 0.35f));
    }
    // Head.
    const Shape head = RoundRect(128, 118, 72, 58, 40);
    // The head covers the inner halves of the ears and the top of the body, whose box begins at y
    // = 150, well above the chin at 176.
    c.Fill(Grow(head, 4), dark);
    c.FillGradient(head, light, fur, 60, 176);
    c.Fill(Ellipse(106, 82, 28, 10), WithAlpha(kWhite, 0.22f), 4);
    // The broad snout, a shade darker, with its nostrils and a small smile.
    c.Fill(RoundRect(128, 148, 50, 27, 25), Mix(fur, kInk, 0.2f));
    c.Fill(Ellipse(114, 141, 6, 4), kInk);
    c.Fill(Ellipse(142, 141, 6, 4), kInk);
    c.Fill(Capsule({128, 150}, {128, 158}, 2), kInk);
    c.Fill(Capsule({128, 158}, {118, 163}, 2), kInk);
    c.Fill(Capsule({128, 158}, {138, 163}, 2), kInk);
    // Eyes and cheeks.
    for (float ex : {100.0f, 156.0f}) {
        c.Fill(Circle(ex, 110, 7), kInk);
        // The glint is shifted the same way in both eyes, not mirrored, so the light seems to come
        // from one side. The cheeks below are mirrored, 44 pixels either side of x = 128.
        c.Fill(Circle(ex + 2, 107, 2.4f), kWhite);
        c.Fill(Ellipse(ex < 128 ? 84.0f : 172.0f, 132, 11, 6), WithAlpha(Hex(0xFF8FA3), 0.45f), 3);
    }
    DrawExtra(c, look.extra, Hex(look.extraColor));
    DrawHat(c, look.hat, Hex(look.hatColor));
}

// The figure's outline in one flat colour with a question mark: how an unowned capybara looks.
void DrawSilhouette(Canvas& c, const Canvas& figure) {
    // Only the alpha of the figure is used, so it must be fully drawn beforehand. Soft edges and
    // the faint ground shadow keep their partial coverage and stay smooth.
    const Color shadow = Hex(0x4A4E69);
    for (int y = 0; y < figure.height(); ++y)
        for (int x = 0; x < figure.width(); ++x) {
            const float a = figure.At(x, y).a;
            if (a > 0.0f) c.Blend(x, y, shadow, a);
        }
    DrawText(c, "?", 128, 132, 96, WithAlpha(kCream, 0.75f));
}

// ---- the draw ----------------------------------------------------------------------------------

void DrawBox(Canvas& c) {
    const Color red = Hex(0xF0524F), ribbon = Hex(0xFFD54A);
    c.Fill(Ellipse(64, 118, 46, 6), WithAlpha(kInk, 0.22f), 5);
    Shaded(c, RoundRect(64, 80, 42, 34, 8), red);
    Shaded(c, RoundRect(64, 44, 50, 12, 6), Mix(red, kWhite, 0.1f));
    // Painted after box and lid, the ribbon runs over both in one piece. The bow loops mirror each
    // other about x = 64, and the knot goes last to cover where they meet.
    c.Fill(Rect(56, 32, 72, 114), ribbon);
    c.Fill(Outline(Rect(56, 32, 72, 114), 1.2f), Mix(ribbon, kInk, 0.4f));
    Shaded(c, Rotate(Ellipse(50, 24, 14, 8), 25, 50, 24), ribbon, 2);
    Shaded(c, Rotate(Ellipse(78, 24, 14, 8), -25, 78, 24), ribbon, 2);
    Shaded(c, Circle(64, 28, 6), Mix(ribbon, Hex(0xFF9800), 0.4f), 2);
    DrawText(c, "?", 64, 84, 40, WithAlpha(kWhite, 0.9f));
}

void DrawBoxHighlight(Canvas& c) {
    const Shape frame = RoundRect(64, 64, 56, 56, 16);
    // Three bands on one outline, each narrower and brighter than the last, build the glow. The
    // middle is left unpainted, so whatever lies beneath shows through.
    c.Fill(Outline(frame, 8), WithAlpha(Hex(0xFFE066), 0.55f), 10);
    c.Fill(Outline(frame, 4), Hex(0xFFD23F));
    c.Fill(Outline(frame, 1.5f), Hex(0xFFFBE0));
    for (V2 p : {V2{12, 12}, V2{116, 12}, V2{12, 116}, V2{116, 116}})
        c.Fill(Star(p.x, p.y, 11, 4, 4, 0, 1), kWhite);
}

void DrawRewardGlow(Canvas& c) {
    c.FillWith(Circle(128, 128, 126), [](float x, float y) {
        const float dx = x - 128, dy = y - 128;
        const float r = std::sqrt(dx * dx + dy * dy) / 126.0f;
        const float ray =
            std::fmod(std::atan2(dy, dx) / (2 * kPi) * 16.0f + 16.0f, 1.0f) < 0.5f ? 1.0f : 0.55f;
        // Falls to zero at the circle's edge, so no hard border shows. Halfway out a bright ray
        // has alpha 0.25 * 0.95, about 0.24.
        const float fade = (1.0f - r) * (1.0f - r);
        return WithAlpha(Mix(Hex(0xFFF3B0), Hex(0xFFC531), r), fade * ray * 0.95f);
    });
    c.Fill(Circle(128, 128, 60), WithAlpha(kWhite, 0.5f), 30);
}

void DrawMystery(Canvas& c) {
    Shaded(c, Circle(128, 128, 86), Hex(0x7E6BC4), 5);
    c.Fill(Outline(Circle(128, 128, 70), 3), WithAlpha(kWhite, 0.4f));
    for (int i = 0; i < 8; ++i) {
        // Stars stand every 45 degrees, clockwise from the top, on a circle of radius 100, just
        // outside the disc, whose rim ends at 91.
        const float a = 2 * kPi * static_cast<float>(i) / 8.0f;
        c.Fill(Star(128 + 100 * std::sin(a), 128 - 100 * std::cos(a), 9, 3.5f, 4, 0, 1),
               WithAlpha(Hex(0xFFE066), 0.9f));
    }
    DrawText(c, "?", 128, 130, 120, kCream);
}

// ---- buttons, tabs, pages ------------------------------------------------------------------------

void DrawPill(Canvas& c, float w, float h, Color base) {
    const float cx = w * 0.5f, r = h * 0.42f, hw = w * 0.47f;
    // The corner radius equals half the height, which makes the ends full half circles. The lip
    // lies 0.08 h lower than the body, so for h = 150 a strip of 12 pixels shows below it as the
    // button's thickness.
    const Shape lip = RoundRect(cx, h * 0.55f, hw, r, r), body = RoundRect(cx, h * 0.47f, hw, r, r);
    c.Fill(Translate(lip, 0, 4), WithAlpha(kInk, 0.25f), 6);
    c.Fill(lip, Mix(base, kInk, 0.4f));
    c.FillGradient(body, Mix(base, kWhite, 0.35f), base, h * 0.05f, h * 0.9f);
    c.Fill(RoundRect(cx, h * 0.24f, hw * 0.8f, h * 0.07f, h * 0.07f), WithAlpha(kWhite, 0.38f), 2);
    // Outlining the union draws one line round both parts and none where the body meets the lip.
    c.Fill(Outline(Union(lip, body), 2), Mix(base, kInk, 0.6f));
}

void DrawStartButton(Canvas& c) {
    DrawPill(c, 420, 150, Hex(0x4CBF56));
    for (V2 p : {V2{52, 40}, V2{372, 96}, V2{390, 44}})
        c.Fill(Star(p.x, p.y, 12, 4, 4, 0, 1), WithAlpha(kWhite, 0.85f));
}

void DrawMusicButton(Canvas& c, Color base, int notes) {
    c.Fill(Translate(RoundRect(80, 82, 72, 72, 26), 0, 4), WithAlpha(kInk, 0.25f), 6);
    Shaded(c, RoundRect(80, 78, 72, 72, 26), base, 4);
    c.Fill(Outline(RoundRect(80, 78, 60, 60, 20), 2), WithAlpha(kWhite, 0.45f));
    // One, two or three notes tell the sets apart at a glance.
    for (int i = 0; i < notes; ++i) {
        // Centres the row on x = 80 with 34 pixels between notes: one note stands at 80, two at 63
        // and 97, three at 46, 80 and 114.
        const float x = 80 + (static_cast<float>(i) - (notes - 1) * 0.5f) * 34.0f;
        Shape note = Union(Rotate(Ellipse(x - 6, 98, 14, 10), -20, x - 6, 98), Rect(x + 3, 48, x + 9, 98));
        note = Union(note, Polygon({{x + 3, 46}, {x + 22, 56}, {x + 22, 66}, {x + 9, 60}}));
        // Head, stem and flag are one union by now, so the dark edge follows the whole note and
        // does not cut through it.
        c.Fill(Grow(note, 2), WithAlpha(Mix(base, kInk, 0.6f), 0.8f));
        c.Fill(note, kCream);
    }
}

void DrawPlusButton(Canvas& c) {
    c.Fill(Translate(Circle(48, 50, 42), 0, 3), WithAlpha(kInk, 0.25f), 5);
    Shaded(c, Circle(48, 48, 42), Hex(0xFFB020), 3);
    c.Fill(Union(RoundRect(48, 48, 22, 6, 4), RoundRect(48, 48, 6, 22, 4)), kWhite);
}

void DrawTab(Canvas& c, bool on) {
    // Both states share one shape and differ by colour alone, so switching tabs moves nothing.
    DrawPill(c, 240, 88, on ? Hex(0xFF8A3D) : Hex(0xC9B8A6));
}

void DrawPage(Canvas& c, Color fill, Color border, bool dotted) {
    // The size comes from the canvas, so this works for other page sizes. The border fills the
    // page first and the inner sheet, 10 pixels further in, leaves it visible as a frame.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.Fill(RoundRect(w * 0.5f, h * 0.5f, w * 0.5f - 2, h * 0.5f - 2, 40), border);
    c.FillGradient(RoundRect(w * 0.5f, h * 0.5f, w * 0.5f - 12, h * 0.5f - 12, 32), Mix(fill, kWhite, 0.3f),
                   fill, 0, h);
    // Rows alternate by half the 36-pixel pitch: y = 40 gives an offset of 20 and starts at x =
    // 60, y = 76 gives 2 and starts at 42.
    if (dotted)
        for (float y = 40; y < h - 30; y += 36)
            for (float x = 40 + std::fmod(y, 72.0f) * 0.5f; x < w - 30; x += 36)
                c.Fill(Circle(x, y, 3), WithAlpha(border, 0.18f));
    c.Fill(Outline(RoundRect(w * 0.5f, h * 0.5f, w * 0.5f - 22, h * 0.5f - 22, 26), 1.5f),
           WithAlpha(border, 0.45f));
}

void DrawCell(Canvas& c) {
    Shaded(c, RoundRect(64, 76, 60, 72, 18), Hex(0xFFF1D6), 3);
    // The inner panel leaves 10 pixels at the top and sides but 30 at the foot, so a strip of the
    // card stays free there.
    c.Fill(RoundRect(64, 66, 50, 52, 14), WithAlpha(Hex(0xE8D2B0), 0.7f));
}

void DrawLobbyBackground(Canvas& c) {
    c.FillGradient(Rect(0, 0, 720, 1280), Hex(0xFFD9A8), Hex(0xC9ECD9), 0, 1280);
    c.Fill(Circle(590, 170, 70), WithAlpha(Hex(0xFFF4C2), 0.9f), 20);
    // The farther, paler hill goes first, so the nearer one overlaps its foot.
    c.Fill(Hill(330, 30, 1.2f, 0.8f), Hex(0xB9DDA0));
    c.Fill(Hill(420, 22, 1.8f, 2.4f), Hex(0x9ACB86));
    // The warm pond the capybaras bathe in, with steam curls.
    c.Fill(Ellipse(360, 1180, 420, 150), Hex(0x8FD3E8));
    c.Fill(Outline(Ellipse(360, 1180, 420, 150), 5), WithAlpha(kWhite, 0.5f));
    for (int i = 0; i < 5; ++i) {
        const float x = 140 + i * 110.0f;
        // Each curl joins two half rings: the left half of a lower circle and the right half of an
        // upper one. They meet at y = 1062, the top of the first (1080 - 18) and the bottom of the
        // second (1044 + 18).
        c.Fill(Intersect(Outline(Circle(x, 1080, 18), 4), Rect(x - 20, 1062, x + 2, 1098)),
               WithAlpha(kWhite, 0.55f));
        c.Fill(Intersect(Outline(Circle(x + 4, 1044, 18), 4), Rect(x + 2, 1026, x + 24, 1062)),
               WithAlpha(kWhite, 0.45f));
    }
}

}  // namespace

std::vector<std::string> CapybaraIds() {
    std::vector<std::string> ids;
    for (const Look& l : kLooks) ids.emplace_back(l.id);
    return ids;
}

void MakeCapybaraArt(Output& out) {
    for (const Look& look : kLooks) {
        Canvas figure(256, 256);
        DrawCapybara(figure, look);
        out.Png(std::string("Capybaras/") + look.id + ".png", figure);
        Canvas shadow(256, 256);
        // Must follow DrawCapybara, since it reads the figure's pixels.
        DrawSilhouette(shadow, figure);
        out.Png(std::string("Capybaras/") + look.id + "_silhouette.png", shadow);
    }
    // The size must suit the fixed coordinates inside `draw`. Lambdas may stand in as long as they
    // capture nothing, since only then do they convert to a plain function pointer.
    struct Pic {
        const char* file;
        int w, h;
        void (*draw)(Canvas&);
    };
    const Pic pics[] = {
        {"Lobby/box.png", 128, 128, DrawBox},
        {"Lobby/box_select.png", 128, 128, DrawBoxHighlight},
        {"Lobby/reward_glow.png", 256, 256, DrawRewardGlow},
        {"Lobby/mystery.png", 256, 256, DrawMystery},
        {"Lobby/button_start.png", 420, 150, DrawStartButton},
        {"Lobby/button_plus.png", 96, 96, DrawPlusButton},
        {"Lobby/tab_on.png", 240, 88, [](Canvas& c) { DrawTab(c, true); }},
        {"Lobby/tab_off.png", 240, 88, [](Canvas& c) { DrawTab(c, false); }},
        {"Lobby/page_draw.png", 340, 400, [](Canvas& c) { DrawPage(c, Hex(0xFFE7C2), Hex(0xB5773F), true); }},
        {"Lobby/page_collection.png", 340, 400,
         [](Canvas& c) { DrawPage(c, Hex(0xE6F1DA), Hex(0x6F9A57), false); }},
        {"Lobby/cell.png", 128, 152, DrawCell},
        {"Lobby/background.png", 720, 1280, DrawLobbyBackground},
    };
    for (const Pic& p : pics) {
        Canvas c(p.w, p.h);
        p.draw(c);
        out.Png(p.file, c);
    }
    const unsigned musicColours[] = {0x4FA8F0, 0xB36AE2, 0xF06292};
    // The number in the file name equals the number of notes drawn, and the bound must match the
    // length of the colour list.
    for (int i = 0; i < 3; ++i) {
        Canvas c(160, 160);
        DrawMusicButton(c, Hex(musicColours[i]), i + 1);
        out.Png("Lobby/music_" + std::to_string(i + 1) + ".png", c);
    }
}

}  // namespace gen
