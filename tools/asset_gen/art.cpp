/*
 * Paints the game's pictures in code: tile faces and their back, slots, buttons, panels, icons,
 * the floor and the background. MakeArt creates a Canvas of the size a drawing function expects,
 * calls it and hands the result to Output under a fixed name. The drawing functions combine Shape
 * values and mostly pass them to Emblem, which gives symbols and icons their common look.
 * Coordinates are pixels with y growing downwards, and most are fixed to one canvas size. Later
 * fills cover earlier ones, so the order of calls is part of each picture.
 */
#include "tools/asset_gen/art.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/asset_gen/canvas.h"

namespace gen {
namespace {

constexpr float kPi = 3.14159265358979f;

const Color kWhite = Hex(0xFFFFFF);
const Color kInk = Hex(0x3B2A20);    // warm dark brown used for outlines instead of black
const Color kCream = Hex(0xFFF8EC);

// Everything but the box: for cutting shapes with a half-plane.
Shape Box(float x0, float y0, float x1, float y1) {
    // Takes edges, where RoundRect takes a centre and half sizes: Box(0, 0, 256, 256) spans the
    // same area as RoundRect(128, 128, 128, 128, r), apart from the rounded corners.
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// The house style of a symbol: soft drop shadow, dark rim, top-lit gradient, a gloss spot.
void Emblem(Canvas& c, const Shape& s, Color base, float rim = 6.0f) {
    // The shadow and the gloss scale with the shape's own bounds: a symbol 140 pixels high drops
    // its shadow by 140 * 0.04 + 2 = 7.6 pixels.
    const float h = s.y1 - s.y0;
    c.Fill(Translate(Grow(s, rim), 0, h * 0.04f + 2), WithAlpha(kInk, 0.28f), 6.0f);
    // The rim is the grown shape, mostly covered by the symbol painted next. It therefore lies
    // outside `s` and adds `rim` pixels on each side, which the canvas must have room for besides
    // the shadow.
    c.Fill(Grow(s, rim), Mix(base, kInk, 0.55f));
    c.FillGradient(s, Mix(base, kWhite, 0.35f), Mix(base, kInk, 0.12f), s.y0, s.y1);
    const float cx = s.x0 + (s.x1 - s.x0) * 0.34f, cy = s.y0 + h * 0.28f;
    // Clipping to a shrunken copy keeps the gloss off the rim. With the default rim the copy is
    // 7.2 pixels smaller on each side, so parts thinner than about 14 pixels get no gloss.
    c.Fill(Intersect(Grow(s, -rim * 1.2f), Ellipse(cx, cy, (s.x1 - s.x0) * 0.22f, h * 0.14f)),
           WithAlpha(kWhite, 0.38f), 3.0f);
}

// A glyph of the bundled font with the same rim and shadow as Emblem.
void GlyphEmblem(Canvas& c, const std::string& text, float cx, float cy, int size, Color base) {
    // Text is drawn directly and not as a Shape, so Grow cannot widen it. Stamping the glyph at 16
    // points of a circle does the job instead; here the circle sits 8 pixels lower, and the faint
    // overlapping stamps build up to a soft shadow.
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 16.0f;
        DrawText(c, text, cx + 6 * std::cos(a), cy + 8 + 6 * std::sin(a), size, WithAlpha(kInk, 0.12f));
    }
    // These stamps form the rim. At radius 5, sixteen of them lie about 2 pixels apart, close
    // enough for the edge to look smooth. The glyph itself must come last to cover their middle.
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 16.0f;
        DrawText(c, text, cx + 5 * std::cos(a), cy + 5 * std::sin(a), size, Mix(base, kInk, 0.55f));
    }
    DrawText(c, text, cx, cy, size, base);
}

// --- Tile face symbols, drawn around (128, 128) in a 256 x 256 face -----------------------------

Shape HeartShape(float cx, float cy, float scale) {
    // Samples the well-known heart curve at 96 points. Its y runs from about -17 at the tip to 12
    // at the lobes, so adding 2.5 centres it on cy, and subtracting turns it upright because
    // canvas y grows downwards. Its x runs from -16 to 16, so scale 4.5 gives a heart 144 pixels
    // wide.
    std::vector<V2> pts;
    for (int i = 0; i < 96; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / 96.0f;
        const float sx = std::sin(t);
        const float x = 16 * sx * sx * sx;
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({cx + scale * x, cy - scale * (y + 2.5f)});
    }
    return Polygon(std::move(pts));
}

Shape BoltShape(float cx, float cy, float s) {
    // Offsets from the centre at s = 1, where the bolt is 192 pixels high. The corner radius
    // scales along with them, so the tile face (0.95) and the small power icon (0.42, about 81
    // high) keep the same outline.
    const float p[][2] = {{8, -96}, {-52, 10}, {-6, 10}, {-22, 96}, {54, -14}, {10, -14}, {40, -96}};
    std::vector<V2> pts;
    for (auto& q : p) pts.push_back({cx + q[0] * s, cy + q[1] * s});
    return Polygon(std::move(pts), 5 * s);
}

Shape LeafShape(float cx, float cy, float s, float deg) {
    // The overlap of two circles gives a pointed leaf standing upright before it is turned: 2 *
    // (95 - 45) = 100 wide and 2 * sqrt(95² - 45²), about 167, high, both times s.
    return Rotate(Intersect(Circle(cx - 45 * s, cy, 95 * s), Circle(cx + 45 * s, cy, 95 * s)), deg, cx, cy);
}

void SymCircle(Canvas& c, Color k) {
    Emblem(c, Circle(128, 128, 70), k);
    c.Fill(Outline(Circle(128, 128, 36), 6), WithAlpha(kWhite, 0.85f));
}
void SymStar(Canvas& c, Color k) { Emblem(c, Star(128, 136, 84, 38, 5, 0, 6), k); }
void SymHeart(Canvas& c, Color k) { Emblem(c, HeartShape(128, 130, 4.5f), k); }
void SymTriangle(Canvas& c, Color k) { Emblem(c, Polygon({{128, 58}, {200, 184}, {56, 184}}, 12), k); }
void SymDiamond(Canvas& c, Color k) {
    Emblem(c, Polygon({{128, 40}, {198, 128}, {128, 216}, {58, 128}}, 8), k);
    c.Fill(Polygon({{128, 70}, {170, 128}, {128, 186}, {86, 128}}), WithAlpha(kWhite, 0.22f));
}
void SymMoon(Canvas& c, Color k) {
    // The second circle bites the crescent out of the first; the small star then sits in the space
    // it leaves.
    Emblem(c, Subtract(Circle(118, 130, 74), Circle(156, 106, 62)), k);
    c.Fill(Star(178, 170, 16, 7, 4, 0, 1), WithAlpha(kWhite, 0.9f));
}
void SymFlower(Canvas& c, Color k) {
    // The top petal starts the union and the loop adds the other five at 60 degree steps. Petals
    // end 46 - 36 = 10 pixels short of the centre, so the yellow disc drawn afterwards also closes
    // that hole.
    Shape petals = Circle(128, 128 - 46, 36);
    for (int i = 1; i < 6; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 6.0f;
        petals = Union(petals, Circle(128 + 46 * std::sin(a), 128 - 46 * std::cos(a), 36));
    }
    Emblem(c, petals, k);
    Emblem(c, Circle(128, 128, 28), Hex(0xFFD54A), 4);
}
void SymLeaf(Canvas& c, Color k) {
    Emblem(c, Union(LeafShape(128, 124, 0.95f, 40), Capsule({82, 182}, {64, 204}, 7)), k);
    c.Fill(Capsule({86, 176}, {168, 76}, 3.5f), WithAlpha(Mix(k, kInk, 0.5f), 0.8f));
}
void SymDrop(Canvas& c, Color k) {
    // The two side points lie on the circle, 58 pixels from its centre, where lines from the tip
    // at (128, 40) touch it. That makes the sides run smoothly into the round part; if the tip or
    // the radius changes, both points must be worked out again or a kink shows.
    Emblem(c, Union(Circle(128, 152, 58), Polygon({{128, 40}, {177.3f, 121.4f}, {128, 152}, {78.7f, 121.4f}})),
           k);
}
void SymBolt(Canvas& c, Color k) { Emblem(c, BoltShape(128, 128, 0.95f), k); }
void SymNote(Canvas& c, Color k) {
    Shape heads = Union(Rotate(Ellipse(92, 180, 28, 21), -20, 92, 180), Rotate(Ellipse(170, 162, 28, 21), -20, 170, 162));
    Shape stems = Union(Box(110, 66, 124, 180), Box(188, 48, 202, 162));
    Shape beam = Polygon({{110, 62}, {202, 42}, {202, 72}, {110, 92}});
    // The parts are joined before Emblem sees them, so one rim runs round the whole note. Separate
    // Emblem calls would draw dark rims across the joins.
    Emblem(c, Union(heads, Union(stems, beam)), k);
}
void SymFish(Canvas& c, Color k) {
    Emblem(c, Union(Ellipse(112, 128, 72, 48), Polygon({{170, 128}, {220, 84}, {220, 172}}, 6)), k);
    c.Fill(Circle(82, 116, 12), kWhite);
    c.Fill(Circle(80, 116, 6), kInk);
    // The box cuts the ring down to its right-hand arc, which becomes the gill line.
    c.Fill(Intersect(Outline(Circle(70, 128, 62), 3), Box(118, 90, 140, 166)), WithAlpha(Mix(k, kInk, 0.5f), 0.7f));
}
void SymCloud(Canvas& c, Color k) {
    Shape s = Union(Union(Circle(90, 146, 40), Circle(134, 118, 54)),
                    Union(Circle(178, 146, 36), RoundRect(134, 160, 82, 28, 28)));
    Emblem(c, s, k);
}
void SymSun(Canvas& c, Color k) {
    // The rays' round ends begin 66 - 10 = 56 pixels from the centre, 6 beyond the disc. Emblem's
    // rim of 6 grows from both sides and fills that gap, so rays and disc look separate but stay
    // joined by a dark band.
    Shape s = Circle(128, 128, 50);
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 8.0f;
        s = Union(s, Capsule({128 + 66 * std::sin(a), 128 - 66 * std::cos(a)}, {128 + 88 * std::sin(a), 128 - 88 * std::cos(a)}, 10));
    }
    Emblem(c, s, k);
    c.Fill(Circle(110, 122, 6), kInk);
    c.Fill(Circle(146, 122, 6), kInk);
    c.Fill(Intersect(Outline(Circle(128, 132, 18), 3), Box(100, 136, 156, 160)), kInk);
}
void SymApple(Canvas& c, Color k) {
    // The stem is painted first so that the apple covers its lower end; the leaf comes last and
    // lies on top.
    c.Fill(Capsule({128, 96}, {138, 56}, 6), Hex(0x7A4A2A));
    Emblem(c, Subtract(Union(Circle(102, 144, 58), Circle(154, 144, 58)), Circle(128, 82, 16)), k);
    Emblem(c, LeafShape(162, 64, 0.22f, 60), Hex(0x5CB85C), 3);
}
void SymBell(Canvas& c, Color k) {
    Shape body = Union(Circle(128, 104, 48), Polygon({{80, 108}, {176, 108}, {196, 178}, {60, 178}}, 4));
    body = Union(body, Union(RoundRect(128, 180, 76, 12, 12), Circle(128, 52, 11)));
    // The clapper must come before the body, which hides its upper edge and leaves only the lower
    // part hanging out.
    c.Fill(Circle(128, 202, 15), Mix(k, kInk, 0.45f));
    Emblem(c, body, k);
}
void SymCrown(Canvas& c, Color k) {
    Shape s = Polygon({{58, 180}, {50, 86}, {94, 128}, {128, 70}, {162, 128}, {206, 86}, {198, 180}}, 6);
    Emblem(c, s, k);
    for (V2 p : {V2{50, 80}, V2{128, 62}, V2{206, 80}}) Emblem(c, Circle(p.x, p.y, 12), Hex(0xFFD54A), 4);
    c.Fill(RoundRect(128, 162, 66, 9, 6), WithAlpha(kWhite, 0.4f));
}
void SymPaw(Canvas& c, Color k) {
    Shape s = Union(Ellipse(128, 160, 50, 42), Rotate(Ellipse(72, 110, 20, 27), -25, 72, 110));
    s = Union(s, Rotate(Ellipse(108, 74, 21, 28), -8, 108, 74));
    s = Union(s, Rotate(Ellipse(148, 74, 21, 28), 8, 148, 74));
    s = Union(s, Rotate(Ellipse(184, 110, 20, 27), 25, 184, 110));
    Emblem(c, s, k);
}

// One tile face. A row needs either `draw` or `glyph`: DrawFace tests `glyph` first and otherwise
// calls `draw` unchecked, so a row with both null would crash.
struct Face {
    const char* name;
    unsigned rgb;
    void (*draw)(Canvas&, Color);
    const char* glyph;  // lettered faces use the font instead of `draw`
};

// Colours are picked apart in hue and in lightness: 22 hues alone would crowd the wheel.
const Face kFaces[] = {
    {"circle", 0x8E44AD, SymCircle, nullptr},  {"star", 0xFFC82E, SymStar, nullptr},
    {"heart", 0xFF6FA8, SymHeart, nullptr},    {"triangle", 0x2FB36B, SymTriangle, nullptr},
    {"diamond", 0x4C6FFF, SymDiamond, nullptr}, {"moon", 0x2C3E8C, SymMoon, nullptr},
    {"flower", 0xFF8C69, SymFlower, nullptr},  {"leaf", 0x7BC043, SymLeaf, nullptr},
    {"drop", 0x29B6F6, SymDrop, nullptr},      {"bolt", 0xD4E157, SymBolt, nullptr},
    {"note", 0xB388FF, SymNote, nullptr},      {"fish", 0x00897B, SymFish, nullptr},
    {"cloud", 0xB3D4FF, SymCloud, nullptr},    {"sun", 0xFF9800, SymSun, nullptr},
    {"apple", 0xC62828, SymApple, nullptr},    {"bell", 0xB8860B, SymBell, nullptr},
    {"crown", 0xE040FB, SymCrown, nullptr},    {"paw", 0x8D6E63, SymPaw, nullptr},
    {"fu", 0xC2185B, nullptr, "福"},            {"water", 0x00BFA5, nullptr, "水"},
    {"fire", 0xFF5722, nullptr, "火"},          {"mountain", 0x556B2F, nullptr, "山"},
};

void TileFrame(Canvas& c, Color tint) {
    // Half sizes of 126 on a 256 canvas leave 2 pixels clear at the edge. The tint is mixed in
    // weakly, 10 percent at the top and 28 at the bottom, so the symbol in the full colour stands
    // out.
    c.FillGradient(RoundRect(128, 128, 126, 126, 40), Mix(kCream, tint, 0.10f), Mix(kCream, tint, 0.28f), 0, 256);
    c.Fill(Outline(RoundRect(128, 128, 114, 114, 32), 2.0f), WithAlpha(Mix(tint, kInk, 0.3f), 0.35f));
}

void DrawFace(Canvas& c, const Face& f) {
    const Color k = Hex(f.rgb);
    TileFrame(c, k);
    if (f.glyph) GlyphEmblem(c, f.glyph, 128, 128, 168, k);
    else f.draw(c, k);
}

void DrawBack(Canvas& c) {
    const Color teal = Hex(0x3E8E87);
    // Uses the same rounded square as TileFrame, so a tile keeps its outline when it shows its
    // other side. Change the two together.
    c.FillGradient(RoundRect(128, 128, 126, 126, 40), Mix(teal, kWhite, 0.15f), Mix(teal, kInk, 0.2f), 0, 256);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // Odd rows shift by half a step for a staggered pattern. The test below drops the
            // seventh dot of each row, at 224 or 240, leaving six: 32 to 192 in even rows and 48
            // to 208 in odd ones.
            const float px = 32 + x * 32.0f + (y % 2) * 16.0f, py = 32 + y * 32.0f;
            if (px < 224) c.Fill(Circle(px, py, 5), WithAlpha(kCream, 0.16f));
        }
    c.Fill(Outline(RoundRect(128, 128, 110, 110, 30), 4), WithAlpha(kCream, 0.55f));
    c.Fill(Outline(Circle(128, 128, 54), 7), WithAlpha(kCream, 0.9f));
    c.Fill(Star(128, 128, 34, 12, 4, 0, 2), WithAlpha(kCream, 0.9f));
}

// --- Icons, drawn in a 128 x 128 box around (cx, cy) scaled by s -------------------------------

void IconLock(Canvas& c, float cx, float cy, float s, Color body) {
    // The upper half of a ring, continued downwards by two legs. The ring spans 22 - 7 to 22 + 7,
    // which is why the legs run from 15 to 29; change these numbers together or the joint shows a
    // step. The box's 4096 is just a right edge beyond the canvases used here.
    Shape shackle = Union(Intersect(Outline(Circle(cx, cy - 14 * s, 22 * s), 7 * s), Box(0, 0, 4096, cy - 14 * s)),
                          Union(Box(cx - 29 * s, cy - 14 * s, cx - 15 * s, cy + 6 * s),
                                Box(cx + 15 * s, cy - 14 * s, cx + 29 * s, cy + 6 * s)));
    Emblem(c, shackle, Hex(0xB0B7C3), 3 * s);
    // Drawn after the shackle to hide its ends: the legs reach cy + 6 * s, while the body already
    // begins at cy - 10 * s.
    Emblem(c, RoundRect(cx, cy + 18 * s, 36 * s, 28 * s, 9 * s), body, 4 * s);
    c.Fill(Union(Circle(cx, cy + 12 * s, 8 * s), Capsule({cx, cy + 14 * s}, {cx, cy + 30 * s}, 4 * s)), kInk);
}

void IconPlayBadge(Canvas& c, float cx, float cy, float s) {
    Emblem(c, RoundRect(cx, cy, 44 * s, 32 * s, 12 * s), Hex(0xFF5A5F), 4 * s);
    // The triangle reaches 20 to the right but only 12 to the left. Its corners average to about
    // cx - 1.3 * s, so it looks centred, which equal distances would not give.
    c.Fill(Polygon({{cx - 12 * s, cy - 18 * s}, {cx + 20 * s, cy}, {cx - 12 * s, cy + 18 * s}}, 3 * s), kWhite);
}

void IconMagnet(Canvas& c) {
    // The same build as the lock's shackle, upside down: the ring spans radii 16 to 44 around x =
    // 64, which meets the arms at 20 to 48 and 80 to 108.
    Shape u = Union(Intersect(Outline(Circle(64, 62, 30), 14), Box(0, 62, 128, 128)),
                    Union(Box(20, 26, 48, 62), Box(80, 26, 108, 62)));
    Emblem(c, u, Hex(0xF0524F), 5);
    // The pole tips start 4 pixels above the arms and cover the rim Emblem drew there, so they
    // need the thin outlines added below.
    c.Fill(Box(20, 22, 48, 38), Hex(0xD9DEE6));
    c.Fill(Box(80, 22, 108, 38), Hex(0xD9DEE6));
    c.Fill(Outline(Box(20, 22, 48, 38), 1.5f), Mix(Hex(0xF0524F), kInk, 0.55f));
    c.Fill(Outline(Box(80, 22, 108, 38), 1.5f), Mix(Hex(0xF0524F), kInk, 0.55f));
}

void IconShuffle(Canvas& c) {
    const Color k = Hex(0x3FA7F5);
    Shape a = Union(Union(Capsule({18, 40}, {46, 40}, 7), Capsule({46, 40}, {80, 88}, 7)), Capsule({80, 88}, {98, 88}, 7));
    Shape b = Union(Union(Capsule({18, 88}, {46, 88}, 7), Capsule({46, 88}, {80, 40}, 7)), Capsule({80, 40}, {98, 40}, 7));
    Shape heads = Union(Polygon({{94, 22}, {118, 40}, {94, 58}}, 3), Polygon({{94, 70}, {118, 88}, {94, 106}}, 3));
    Emblem(c, Union(Union(a, b), heads), k, 4);
}

void IconClear(Canvas& c) {
    // The handle goes first so that the brush head covers its lower end.
    c.Fill(Capsule({96, 14}, {62, 64}, 7), Hex(0x9A6B45));
    c.Fill(Outline(Capsule({96, 14}, {62, 64}, 7), 2), Mix(Hex(0x9A6B45), kInk, 0.5f));
    Emblem(c, Polygon({{46, 58}, {82, 74}, {74, 114}, {20, 100}}, 4), Hex(0xFFC247), 4);
    c.Fill(Polygon({{46, 58}, {82, 74}, {78, 84}, {40, 68}}), Hex(0xE0574F));
    c.Fill(Star(104, 84, 14, 4, 4, 0, 1), Hex(0xFFE680));
    c.Fill(Star(22, 36, 10, 3, 4, 0, 1), Hex(0xFFE680));
}

void IconReverse(Canvas& c) {
    const Color k = Hex(0xA66DF0);
    // Two arcs of one ring, cut at y = 58 and y = 70 to leave a gap of 12 pixels on each side. The
    // arrowheads are centred on x = 100 and x = 28, which is 64 plus and minus the ring's radius
    // of 36, so they sit on the ends of the arcs.
    Shape top = Intersect(Outline(Circle(64, 64, 36), 8), Box(0, 0, 128, 58));
    Shape bottom = Intersect(Outline(Circle(64, 64, 36), 8), Box(0, 70, 128, 128));
    Shape heads = Union(Polygon({{86, 50}, {114, 50}, {100, 72}}, 2), Polygon({{14, 78}, {42, 78}, {28, 56}}, 2));
    Emblem(c, Union(Union(top, bottom), heads), k, 4);
}

void IconPause(Canvas& c) {
    Emblem(c, Union(RoundRect(46, 64, 13, 36, 7), RoundRect(82, 64, 13, 36, 7)), Hex(0xF4F6FA), 5);
}

void IconPower(Canvas& c) {
    Emblem(c, Circle(64, 64, 52), Hex(0x5CC45C), 4);
    Emblem(c, BoltShape(64, 64, 0.42f), Hex(0xFFE04A), 3);
}

void IconTicket(Canvas& c) {
    // The two circles are centred on the ticket's left and right edges, 64 - 56 and 64 + 56, and
    // cut half-round notches. Each part is turned by the same -12 degrees about (64, 64); a
    // different angle or pivot would move the perforation and the star off the ticket.
    Shape t = Subtract(Subtract(RoundRect(64, 64, 56, 34, 8), Circle(8, 64, 12)), Circle(120, 64, 12));
    Emblem(c, Rotate(t, -12, 64, 64), Hex(0xFF8A3D), 4);
    for (int i = 0; i < 4; ++i) {
        const float y = 42 + i * 14.0f;
        c.Fill(Rotate(Capsule({88, y}, {88, y + 6}, 2.5f), -12, 64, 64), WithAlpha(kWhite, 0.8f));
    }
    c.Fill(Rotate(Star(52, 64, 16, 7, 5, 0, 1), -12, 64, 64), WithAlpha(kWhite, 0.95f));
}

// Two tiles of the board, the front one ticked off: the tiles cleared so far.
void IconTiles(Canvas& c) {
    Emblem(c, Rotate(RoundRect(48, 52, 30, 30, 9), -14, 48, 52), Hex(0x3E8E87), 4);
    Emblem(c, RoundRect(76, 74, 34, 34, 10), Hex(0xFFF1D6), 4);
    const Color tick = Hex(0x2FB36B);
    c.Fill(Union(Capsule({60, 74}, {71, 86}, 5.5f), Capsule({71, 86}, {92, 60}, 5.5f)), tick);
}

void IconStar(Canvas& c) { Emblem(c, Star(64, 68, 54, 25, 5, 0, 4), Hex(0xFFC531), 5); }

void IconStarEmpty(Canvas& c) {
    // The same star as in IconStar, so a full star can take the place of an empty one without a
    // jump. Keep the numbers equal.
    Shape s = Star(64, 68, 54, 25, 5, 0, 4);
    c.Fill(s, WithAlpha(kInk, 0.18f));
    c.Fill(Outline(s, 3), Hex(0xA39C94));
}

void IconClock(Canvas& c) {
    Emblem(c, Circle(64, 68, 50), Hex(0xFF6B6B), 4);
    c.Fill(Circle(64, 68, 38), kCream);
    for (int i = 0; i < 12; ++i) {
        // Sine for x and minus cosine for y put mark 0 at twelve o'clock and go clockwise. Each
        // third mark starts at radius 28 instead of 32, which makes the quarter hours longer.
        const float a = 2 * kPi * static_cast<float>(i) / 12.0f, r0 = (i % 3 == 0) ? 28.0f : 32.0f;
        c.Fill(Capsule({64 + r0 * std::sin(a), 68 - r0 * std::cos(a)}, {64 + 34 * std::sin(a), 68 - 34 * std::cos(a)}, 2),
               kInk);
    }
    c.Fill(Capsule({64, 68}, {64, 42}, 4), kInk);
    c.Fill(Capsule({64, 68}, {84, 78}, 4), kInk);
    c.Fill(Circle(64, 68, 5), Hex(0xFF6B6B));
}

void IconVideo(Canvas& c) {
    Shape cam = Union(RoundRect(54, 64, 40, 30, 10), Polygon({{90, 64}, {118, 44}, {118, 84}}, 4));
    Emblem(c, cam, Hex(0xFF5A5F), 4);
    c.Fill(Polygon({{44, 50}, {68, 64}, {44, 78}}, 2), kWhite);
}

void IconBadge(Canvas& c) {
    Emblem(c, Circle(64, 64, 46), Hex(0xFF4D4F), 4);
    c.Fill(Outline(Circle(64, 64, 46), 3), kWhite);
    DrawText(c, "!", 64, 64, 64, kWhite);
}

// --- Interface ------------------------------------------------------------------------------------

void SlotBody(Canvas& c, Color fill) {
    c.Fill(Translate(RoundRect(64, 64, 60, 60, 20), 0, 4), WithAlpha(kInk, 0.25f), 5);
    // Darker at the top and lighter below, the reverse of Emblem's gradient, so the slot looks
    // sunk in instead of raised.
    c.FillGradient(RoundRect(64, 64, 60, 60, 20), Mix(fill, kInk, 0.12f), fill, 4, 124);
    c.Fill(Outline(RoundRect(64, 64, 60, 60, 20), 2.5f), Hex(0xB98A57));
    c.Fill(Outline(RoundRect(64, 64, 52, 52, 15), 1.5f), WithAlpha(Hex(0xB98A57), 0.5f));
}

void DrawButton(Canvas& c, Color base) {
    // The lip is the body moved down by 10 pixels, and the strip left showing gives the button its
    // thickness. The sizes fit a 320 x 120 canvas: the lip ends at y = 116, and its shadow, 4
    // lower, at the bottom edge before blurring.
    const Shape lip = RoundRect(160, 66, 154, 50, 48), body = RoundRect(160, 56, 154, 50, 48);
    c.Fill(Translate(lip, 0, 4), WithAlpha(kInk, 0.25f), 5);
    c.Fill(lip, Mix(base, kInk, 0.4f));
    c.FillGradient(body, Mix(base, kWhite, 0.3f), base, 6, 106);
    c.Fill(RoundRect(160, 30, 126, 10, 10), WithAlpha(kWhite, 0.35f), 2);
    c.Fill(Outline(Union(lip, body), 2), Mix(base, kInk, 0.6f));
}

void DrawRoundButton(Canvas& c, Color base) {
    c.Fill(Translate(Circle(64, 66, 56), 0, 3), WithAlpha(kInk, 0.25f), 5);
    c.Fill(Circle(64, 66, 56), Mix(base, kInk, 0.4f));
    c.FillGradient(Circle(64, 58, 56), Mix(base, kWhite, 0.3f), base, 2, 118);
    c.Fill(Ellipse(64, 30, 34, 12), WithAlpha(kWhite, 0.35f), 2);
    c.Fill(Outline(Union(Circle(64, 66, 56), Circle(64, 58, 56)), 2), Mix(base, kInk, 0.6f));
}

// 256 x 256 with 64-pixel corners: the border lies within 24 pixels of the edge, so any
// 9-slice inset between 48 and 64 stretches only flat colour.
void DrawPanel(Canvas& c, Color border, Color fill, Color line) {
    c.Fill(RoundRect(128, 128, 126, 126, 48), border);
    c.FillGradient(RoundRect(128, 128, 116, 116, 40), Mix(fill, kWhite, 0.2f), fill, 12, 60);
    // The half sizes 126, 116 and 106 make the border 10 pixels wide and put the thin line's
    // middle 22 pixels from the picture's edge.
    c.Fill(Outline(RoundRect(128, 128, 106, 106, 32), 1.5f), line);
}

void DrawFloor(Canvas& c) {
    // Wooden planks, 8 rows of 64 px; every pattern period divides 512 so the texture tiles.
    const Color wood = Hex(0xE6C39A);
    // Turns a plank number into a fixed shade between 0 and 1. It keeps no state, so the pixels of
    // one plank agree and repeated runs paint the same floor.
    auto hash = [](int v) {
        unsigned h = static_cast<unsigned>(v) * 2654435761u;
        h ^= h >> 13;
        return static_cast<float>(h & 0xFFFF) / 65535.0f;
    };
    c.FillWith(Box(0, 0, 512, 512), [&](float x, float y) {
        const int row = static_cast<int>(y) / 64;
        // Each row is shifted by 192 pixels so that joints do not line up. Wrapping at 512 lets a
        // plank leave on the right and go on at the left: in row 1, x = 400 gives 592 - 512 = 80,
        // which is plank 2, the same as at x = 0.
        const float off = static_cast<float>((row * 192) % 512);
        const float u = std::fmod(x + off, 512.0f);
        const int plank = row * 2 + (u >= 256 ? 1 : 0);
        Color k = Mix(wood, Hex(0xC89868), 0.15f + 0.5f * hash(plank));
        // The factors 3 and 2 are whole waves across the 512 pixels. A fraction there would show a
        // seam where two copies of the texture meet.
        const float grain = std::sin(2 * kPi * (x / 512.0f * 3 + y / 64.0f) + 2 * std::sin(2 * kPi * x / 512.0f * 2 + row));
        k = Mix(k, Hex(0xB07F52), 0.08f + 0.06f * grain);
        const float fy = std::fmod(y, 64.0f), fu = std::fmod(u, 256.0f);
        // The first 2.5 pixels of a plank, from its top and its left end, form the dark joint. The
        // next 2.5 are lightened to look like a bevelled edge.
        if (fy < 2.5f || fu < 2.5f) k = Mix(k, Hex(0x8A5A36), 0.6f);
        else if (fy < 5 || fu < 5) k = Mix(k, kWhite, 0.12f);
        return k;
    }, 1.0f);
}

void DrawBackground(Canvas& c) {
    c.FillGradient(Box(0, 0, 720, 1280), Hex(0xBDE8F5), Hex(0xFFE9D2), 0, 1280);
    unsigned seed = 12345;
    auto rnd = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // A fixed seed makes the picture the same on each run, and the unsigned overflow is part
        // of the generator. Dropping 8 bits leaves 24, which a float holds exactly, so the result
        // stays below 1.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 26; ++i) {
        // A circle uses four numbers in a fixed order: x, y, radius, then opacity. One more or one
        // fewer call would move all the circles after it.
        const float x = rnd() * 720, y = rnd() * 1000, r = 20 + rnd() * 70;
        c.Fill(Circle(x, y, r), WithAlpha(kWhite, 0.10f + 0.12f * rnd()), 10);
    }
    // The second hill is painted over the first, which makes the first look farther away.
    c.Fill(Hill(1060, 36, 1.5f, 0.4f), Hex(0xB5E3A8));
    c.Fill(Hill(1140, 28, 2.0f, 2.1f), Hex(0x95D38A));
}

}  // namespace

int TileFaceCount() { return static_cast<int>(sizeof(kFaces) / sizeof(kFaces[0])); }

void MakeArt(Output& out) {
    for (int i = 0; i < TileFaceCount(); ++i) {
        Canvas c(256, 256);
        DrawFace(c, kFaces[i]);
        char name[32];
        // Files are numbered from 1 in table order, face_01 to face_22. Inserting a row in the
        // middle of kFaces therefore renumbers the faces after it; a new row at the end does not.
        std::snprintf(name, sizeof name, "Bricks/face_%02d.png", i + 1);
        out.Png(name, c);
    }
    {
        Canvas c(256, 256);
        DrawBack(c);
        out.Png("Bricks/back.png", c);
    }

    const Color slotFill = Hex(0xFFF3DD);
    {
        Canvas c(128, 128);
        SlotBody(c, slotFill);
        out.Png("UI/slot.png", c);
    }
    {
        Canvas c(128, 128);
        SlotBody(c, Hex(0xD8CCBD));
        IconLock(c, 64, 60, 0.7f, Hex(0xFFC531));
        out.Png("UI/slot_locked.png", c);
    }
    {
        Canvas c(128, 128);
        SlotBody(c, Hex(0xD8CCBD));
        IconPlayBadge(c, 64, 64, 0.9f);
        out.Png("UI/slot_video.png", c);
    }
    {
        Canvas c(128, 128);
        // Only rings are painted, with the middle left free, so the flash can lie over a slot. The
        // wide pale glow goes first to keep the sharp ring on top.
        c.Fill(Outline(RoundRect(64, 64, 56, 56, 18), 5), WithAlpha(Hex(0xFFF3A0), 0.7f), 9);
        c.Fill(Outline(RoundRect(64, 64, 56, 56, 18), 3.5f), Hex(0xFFFBE0));
        out.Png("UI/slot_flash.png", c);
    }

    const struct {
        const char* file;
        unsigned rgb;
    } buttons[] = {{"UI/button_green.png", 0x5CC45C}, {"UI/button_orange.png", 0xFF9F2E}, {"UI/button_gray.png", 0xA9A9A9}};
    for (const auto& b : buttons) {
        Canvas c(320, 120);
        DrawButton(c, Hex(b.rgb));
        out.Png(b.file, c);
    }
    {
        Canvas c(128, 128);
        DrawRoundButton(c, Hex(0x4FA8F0));
        out.Png("UI/button_round.png", c);
    }
    {
        Canvas c(256, 256);
        DrawPanel(c, Hex(0x9B6A3E), Hex(0xFFF1D6), WithAlpha(Hex(0xD9B98C), 0.8f));
        out.Png("UI/panel.png", c);
    }
    {
        Canvas c(256, 256);
        DrawPanel(c, Hex(0x8FA6D9, 0.95f), Hex(0x2B3550, 0.92f), WithAlpha(Hex(0x8FA6D9), 0.4f));
        out.Png("UI/panel_dark.png", c);
    }

    const struct {
        const char* file;
        void (*draw)(Canvas&);
    } icons[] = {
        {"Icons/magnet.png", IconMagnet}, {"Icons/shuffle.png", IconShuffle}, {"Icons/clear.png", IconClear},
        {"Icons/reverse.png", IconReverse}, {"Icons/pause.png", IconPause}, {"Icons/power.png", IconPower},
        {"Icons/ticket.png", IconTicket}, {"Icons/star.png", IconStar}, {"Icons/star_empty.png", IconStarEmpty},
        {"Icons/clock.png", IconClock}, {"Icons/video.png", IconVideo}, {"Icons/badge.png", IconBadge},
        {"Icons/tiles.png", IconTiles},
    };
    for (const auto& ic : icons) {
        Canvas c(128, 128);
        ic.draw(c);
        out.Png(ic.file, c);
    }
    {
        Canvas c(128, 128);
        // At scale 1.2 the lock with its rims reaches from about y = 5 to y = 120, so it nearly
        // fills the 128 canvas and a larger scale would soon be cut off.
        IconLock(c, 64, 60, 1.2f, Hex(0xFFC531));
        out.Png("Icons/lock.png", c);
    }
    {
        Canvas c(512, 512);
        DrawFloor(c);
        out.Png("Board/floor.png", c);
    }
    {
        Canvas c(720, 1280);
        DrawBackground(c);
        out.Png("UI/background.png", c);
    }
}

}  // namespace gen
