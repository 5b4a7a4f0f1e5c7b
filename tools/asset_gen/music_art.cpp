/*
 * Paints the music stage's pictures from shapes and hands each one to Output::Png. What differs
 * between the three sets (names, performer style, props, background colours) sits in one table;
 * MakeMusicArt walks it, makes a fresh canvas for each picture and lets one Draw function fill it.
 * The pictures shared by all sets follow after that loop. Inside a Draw function the order of the
 * fills is the layering: shadows, glows and rims go down first, faces and symbols on top, so
 * moving a fill can hide another.
 */
#include "tools/asset_gen/music_art.h"

#include <cmath>
#include <string>

#include "tools/asset_gen/canvas.h"
#include "tools/asset_gen/music_props.h"

namespace gen {
namespace {

constexpr float kPi = 3.14159265358979f;
const Color kInk = Hex(0x3B2A20);
const Color kWhite = Hex(0xFFFFFF);

struct Set {
    const char* folder;
    const char* title;
    CapyStyle style;
    // The position gives the file number: props[2] is drawn into body_3, icon_3 and icon_3_on, so
    // reordering a row changes which object gets which picture.
    Prop props[9];  // the music objects "1" to "9"
    Color sky, horizon, ground;
};

// The row's index also picks the scene in DrawBackground (0 pond, 1 lounge, anything else the
// fair), and MakeMusicArt's loop counts the three rows by hand. A new set needs a row, a higher
// loop bound and its own scene.
const Set kSets[] = {
    {"Pond",
     "池塘派对",
     {Hat::Yuzu, Hex(0x2FB3A3), Hex(0xE5533D)},
     {Prop::Drum, Prop::Snare, Prop::Maracas, Prop::Bass, Prop::Keys, Prop::Accordion, Prop::Trumpet,
      Prop::Mic, Prop::Handbell},
     Hex(0x9ED9F5),
     Hex(0xE6F7D4),
     Hex(0x7CC46A)},
    {"Lounge",
     "月夜小酒馆",
     {Hat::Beret, Hex(0xB071E8), Hex(0x3E5FA8)},
     {Prop::Drum, Prop::Snare, Prop::Cymbal, Prop::Upright, Prop::Keys, Prop::Accordion, Prop::Trumpet,
      Prop::Mic, Prop::Record},
     Hex(0x1E2350),
     Hex(0x4A3A78),
     Hex(0x6B3E2E)},
    {"Fair",
     "温泉庙会",
     {Hat::Towel, Hex(0xF5A623), Hex(0xC8372D)},
     {Prop::Taiko, Prop::HandDrum, Prop::Maracas, Prop::Bass, Prop::Zither, Prop::Pipes, Prop::Flute,
      Prop::Mic, Prop::Gong},
     Hex(0xF7A35C),
     Hex(0xFFD9A0),
     Hex(0x8E6B4E)},
};

// Relative to the output folder: the set "Pond" and the name "body_3" give Music/Pond/body_3.png.
std::string Path(const Set& s, const std::string& name) {
    return std::string("Music/") + s.folder + "/" + name + ".png";
}

// The item icon: the prop on a badge of the set's colour; in use, dimmed with a tick.
void DrawIcon(Canvas& c, const Set& s, Prop prop, bool inUse) {
    // The colour is greyed before the rim and the gradient are derived from it, so the whole badge
    // dims together.
    const Color badge = inUse ? Mix(s.style.accent, Hex(0x9A9A9A), 0.65f) : s.style.accent;
    c.Fill(Translate(Circle(64, 64, 58), 0, 3), WithAlpha(kInk, 0.25f), 4.0f);
    // The rim: radius 58 under a face of radius 53 leaves a dark ring 5 pixels wide.
    c.Fill(Circle(64, 64, 58), Mix(badge, kInk, 0.55f));
    c.FillGradient(Circle(64, 64, 53), Mix(badge, kWhite, 0.45f), badge, 10, 118);
    // Props differ in extent at scale 1. The upright bass is shrunk the most and set lower (84
    // instead of 66); the gong and the cymbal come in between.
    const float scale =
        prop == Prop::Upright ? 0.42f : (prop == Prop::Gong || prop == Prop::Cymbal ? 0.55f : 0.62f);
    const float cy = prop == Prop::Upright ? 84.0f : 66.0f;
    DrawProp(c, prop, 64, cy, scale, s.style);
    if (inUse) {
        // The grey veil goes over the finished prop, which DrawProp paints in its usual colours.
        // The tick follows the veil and so stays bright.
        c.Fill(Circle(64, 64, 53), WithAlpha(Hex(0x606060), 0.45f));
        c.Fill(Circle(100, 100, 20), Hex(0x2E9E4F));
        c.Fill(Outline(Circle(100, 100, 20), 2.5f), kWhite);
        // Two capsules sharing the end point (97, 108) form the tick's corner.
        c.Fill(Union(Capsule({90, 100}, {97, 108}, 3.5f), Capsule({97, 108}, {111, 92}, 3.5f)), kWhite);
    }
}

// The hover highlight: the empty performer in a glow of the set's colour, with sparkles.
void DrawSelected(Canvas& c, const Set& s) {
    // Both glows are painted before the performer, so the light shows only around it.
    c.Fill(Ellipse(128, 150, 118, 100), WithAlpha(s.style.accent, 0.35f), 30.0f);
    c.Fill(Ellipse(128, 150, 100, 84), WithAlpha(Mix(s.style.accent, kWhite, 0.5f), 0.35f), 20.0f);
    DrawPerformer(c, Prop::None, s.style);
    for (int i = 0; i < 5; ++i) {
        // Five stars 72 degrees apart, turned by 0.4 radians, on an ellipse. Even at its widest
        // the ring stays on the 256-pixel canvas: 128 + 104 + 12 = 244.
        const float a = 2 * kPi * static_cast<float>(i) / 5 + 0.4f;
        c.Fill(Star(128 + 104 * std::cos(a), 140 + 84 * std::sin(a), 12, 4, 4, 0, 1),
               Mix(s.style.accent, kWhite, 0.6f));
    }
}

void DrawBackground(Canvas& c, const Set& s, int index) {
    c.FillGradient(Polygon({{0, 0}, {720, 0}, {720, 1280}, {0, 1280}}), s.sky, s.horizon, 0, 900);
    // A fixed seed for each set (777, 808, 839), so that running the generator again scatters the
    // details in the same places.
    unsigned seed = 777u + static_cast<unsigned>(index) * 31u;
    auto rnd = [&seed] {
        // A linear congruential generator; the unsigned overflow wraps modulo 2^32 by definition.
        // The low 8 bits, the least random ones, are dropped, and the 24 left over fit a float
        // exactly, so the result reaches 0 but stays below 1. Each call advances the seed, so an
        // extra call shifts everything scattered after it.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    if (index == 0) {  // a sunny pond: clouds, reeds, water with lily pads
        for (int i = 0; i < 5; ++i) {
            const float x = rnd() * 720, y = 80 + rnd() * 380;
            c.Fill(Union(Union(Circle(x, y, 40), Circle(x + 45, y - 15, 52)), Circle(x + 95, y, 38)),
                   WithAlpha(kWhite, 0.8f), 3.0f);
        }
        // The darker, larger ellipse shows as a rim around the lighter one. Its top is at 1090 -
        // 190 = 900, the height where the reeds below have their feet.
        c.Fill(Ellipse(360, 1090, 470, 190), Hex(0x5DB8D6));
        c.Fill(Ellipse(360, 1080, 420, 150), Hex(0x7FD0E6));
        for (int i = 0; i < 6; ++i) {
            const float x = 90 + rnd() * 540, y = 1000 + rnd() * 160;
            // The wedge starts at the pad's centre and ends at x + 50, past the pad's half width
            // of 46, so the notch is open at the rim.
            c.Fill(Subtract(Ellipse(x, y, 46, 16), Polygon({{x, y}, {x + 50, y - 6}, {x + 50, y + 6}})),
                   Hex(0x4FA84A));
        }
        for (int i = 0; i < 14; ++i) {
            const float x = rnd() * 720, h = 120 + rnd() * 120;
            c.Fill(Capsule({x, 900}, {x + 10, 900 - h}, 4), Hex(0x5E9C3E));
            c.Fill(Capsule({x + 10, 900 - h}, {x + 12, 900 - h - 30}, 7), Hex(0x8A5A33));
        }
    } else if (index == 1) {  // a lounge at night: moon, stars, string lights, a stage
        for (int i = 0; i < 60; ++i)
            c.Fill(Circle(rnd() * 720, rnd() * 700, 1 + rnd() * 2.5f),
                   WithAlpha(kWhite, 0.5f + 0.5f * rnd()));
        c.Fill(Circle(560, 200, 70), Hex(0xFFF0B8), 2.0f);
        c.Fill(Circle(560, 200, 120), WithAlpha(Hex(0xFFF0B8), 0.15f), 40.0f);
        for (int k = 0; k < 2; ++k) {
            const float y0 = 420.0f + k * 120;
            for (int i = 0; i <= 12; ++i) {
                // Thirteen bulbs 60 pixels apart reach from edge to edge. The half sine sags by 0
                // at both ends and by 40 at the middle bulb (i = 6), which puts that bulb's y at
                // 460 on the first string and 580 on the second.
                const float x = i * 60.0f, y = y0 + 40 * std::sin(kPi * i / 12.0f);
                c.Fill(Circle(x, y + 10, 9), Mix(Hex(0xFFD36E), kWhite, 0.3f * (i % 2)));
                c.Fill(Circle(x, y + 10, 22), WithAlpha(Hex(0xFFD36E), 0.25f), 10.0f);
            }
        }
        c.FillGradient(Polygon({{0, 980}, {720, 980}, {720, 1280}, {0, 1280}}), s.ground,
                       Mix(s.ground, kInk, 0.5f), 980, 1280);
        // Floorboard gaps, all leaning the same way: each ends 60 pixels left of where it starts.
        for (int i = 0; i < 9; ++i)
            c.Fill(Capsule({i * 90.0f, 980}, {i * 90.0f - 60, 1280}, 2), WithAlpha(kInk, 0.3f));
    } else {  // a hot-spring fair at dusk: lanterns, steam, a warm pool
        for (int i = 0; i < 7; ++i) {
            const float x = 60 + i * 100.0f, y = 360 + 30 * std::sin(i * 1.3f);
            c.Fill(Capsule({x, y - 60}, {x, y - 36}, 1.5f), kInk);
            c.Fill(Ellipse(x, y, 30, 38), Hex(0xE8473C));
            c.Fill(Ellipse(x, y, 42, 50), WithAlpha(Hex(0xFFB35C), 0.3f), 14.0f);
            for (int r = -1; r <= 1; ++r)
                c.Fill(Capsule({x - 28, y + r * 12.0f}, {x + 28, y + r * 12.0f}, 1.2f),
                       WithAlpha(kInk, 0.4f));
        }
        // The hills end at y = 900, where the pool's top edge lies too (1100 - 200).
        c.Fill(Polygon({{0, 780}, {160, 640}, {330, 760}, {480, 620}, {720, 780}, {720, 900}, {0, 900}}, 20),
               Hex(0x9C6B5A));
        c.Fill(Ellipse(360, 1100, 480, 200), Hex(0x7DC3C7));
        c.Fill(Ellipse(360, 1090, 430, 160), Hex(0xA6DCDB));
        // Steam comes last, over hills and pool. Each puff is faint (0.18), and overlapping ones
        // add up to denser patches.
        for (int i = 0; i < 8; ++i) {
            const float x = 80 + rnd() * 560, y = 900 + rnd() * 200;
            c.Fill(Ellipse(x, y, 40 + rnd() * 30, 60 + rnd() * 40), WithAlpha(kWhite, 0.18f), 25.0f);
        }
    }
}

void DrawTray(Canvas& c, const Set& s) {
    // RoundRect takes a centre and half sizes: 360 ± 356 and 132 ± 128 leave a margin of 4 pixels
    // on the 720 x 264 canvas.
    c.Fill(RoundRect(360, 132, 356, 128, 40), Mix(s.style.accent, kInk, 0.55f));
    c.FillGradient(RoundRect(360, 136, 346, 116, 34), Mix(s.style.accent, kWhite, 0.55f),
                   Mix(s.style.accent, kWhite, 0.2f), 20, 250);
    c.Fill(RoundRect(360, 40, 300, 6, 3), WithAlpha(kWhite, 0.5f));
}

void DrawBanner(Canvas& c, const Set& s) {
    // The shadow's lower edge is at 60 + 50 + 4 = 114 of 120, which leaves room for its soft
    // border.
    c.Fill(Translate(RoundRect(240, 60, 230, 50, 25), 0, 4), WithAlpha(kInk, 0.3f), 5.0f);
    c.Fill(RoundRect(240, 60, 230, 50, 25), Mix(s.style.propTint, kInk, 0.4f));
    c.FillGradient(RoundRect(240, 58, 222, 42, 20), Mix(s.style.propTint, kWhite, 0.35f), s.style.propTint,
                   16, 100);
    for (float x : {36.0f, 444.0f}) c.Fill(Star(x, 60, 14, 6, 5, 0, 1), Mix(s.style.accent, kWhite, 0.3f));
    DrawText(c, s.title, 240, 60, 46, kWhite);
}

// Tip buttons: 0 mute, 1 solo, 2 give back; the two toggles also in their "on" look: 3 muted (a red
// badge, the speaker crossed out), 4 soloing (a lit gold badge with a white ring and a filled star).
void DrawTipButton(Canvas& c, int kind) {
    // The numbers must match the order of the file names in MakeMusicArt. Give back is the final
    // else both here and in the symbols below, so any other number also draws that button.
    const Color base = kind == 0   ? Hex(0x5C7CFA)
                       : kind == 1 ? Hex(0xF5A623)
                       : kind == 3 ? Hex(0xD8343C)
                       : kind == 4 ? Hex(0xFFC21A)
                                   : Hex(0xE5533D);
    if (kind == 4) c.Fill(Circle(48, 48, 47), WithAlpha(Hex(0xFFF3B0), 0.9f), 3.0f);
    c.Fill(Circle(48, 50, 44), Mix(base, kInk, 0.5f));
    c.FillGradient(Circle(48, 47, 40), Mix(base, kWhite, 0.35f), base, 8, 88);
    const Shape speaker = Polygon({{26, 40}, {38, 40}, {52, 28}, {52, 68}, {38, 56}, {26, 56}}, 2);
    if (kind == 0) {  // mute: a speaker
        c.Fill(speaker, kWhite);
        // Sound waves: each ring is cut to the part right of the speaker, which leaves an arc.
        c.Fill(Intersect(Outline(Circle(54, 48, 14), 3), Polygon({{60, 20}, {90, 20}, {90, 76}, {60, 76}})),
               kWhite);
        c.Fill(Intersect(Outline(Circle(54, 48, 24), 3), Polygon({{64, 10}, {90, 10}, {90, 86}, {64, 86}})),
               kWhite);
    } else if (kind == 3) {  // muted: the speaker crossed out
        // Moved 4 pixels left, the speaker ends at x = 48 and clears the cross, whose strokes
        // begin at 56 - 4 = 52.
        c.Fill(Translate(speaker, -4, 0), kWhite);
        c.Fill(Union(Capsule({56, 38}, {74, 58}, 4), Capsule({56, 58}, {74, 38}, 4)), kWhite);
    } else if (kind == 1) {  // solo: a spotlight star
        c.Fill(Star(48, 48, 26, 11, 5, 0, 2), kWhite);
    } else if (kind == 4) {  // soloing: the star lit inside a white ring
        c.Fill(Outline(Circle(48, 47, 36), 3.5f), kWhite);
        c.Fill(Star(48, 48, 24, 10, 5, 0, 2), kWhite);
        c.Fill(Star(48, 48, 13, 5.5f, 5, 0, 1), Hex(0xE5533D));
    } else {  // give back: a curved arrow
        // The polygon removes the ring's lower right part. The open end on the left, near x = 32,
        // is where the arrowhead below sits, pointing down.
        c.Fill(Intersect(Outline(Circle(50, 52, 18), 4.5f),
                         Polygon({{0, 0}, {96, 0}, {96, 52}, {50, 52}, {0, 96}})),
               kWhite);
        c.Fill(Polygon({{16, 52}, {36, 52}, {26, 68}}, 1), kWhite);
    }
}

void DrawBurst(Canvas& c) {
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart, each 0.18 radians (about 10 degrees) wide, so the gaps are
        // about twice as wide as the rays. They end 4 pixels before the canvas edge.
        const float a = 2 * kPi * static_cast<float>(i) / 12;
        c.Fill(Polygon({{128, 128},
                        {128 + 124 * std::cos(a - 0.09f), 128 + 124 * std::sin(a - 0.09f)},
                        {128 + 124 * std::cos(a + 0.09f), 128 + 124 * std::sin(a + 0.09f)}}),
               WithAlpha(Hex(0xFFF2B0), 0.55f), 6.0f);
    }
    // The two soft discs cover the point where the rays meet.
    c.Fill(Circle(128, 128, 80), WithAlpha(Hex(0xFFE680), 0.6f), 40.0f);
    c.Fill(Circle(128, 128, 40), WithAlpha(kWhite, 0.9f), 25.0f);
}

void DrawDarkBackground(Canvas& c) {
    c.FillGradient(Polygon({{0, 0}, {720, 0}, {720, 1280}, {0, 1280}}), Hex(0x0B1030), Hex(0x2A1F4A), 0,
                   1280);
    unsigned seed = 4242u;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 90; ++i)
        c.Fill(Circle(rnd() * 720, rnd() * 1100, 1 + rnd() * 2), WithAlpha(kWhite, 0.4f + 0.6f * rnd()));
    // The second disc is shifted up and to the right and reaches beyond the first one's rim, so
    // the cut leaves a crescent open on that side.
    c.Fill(Subtract(Circle(170, 220, 80), Circle(205, 190, 70)), Hex(0xFFE9A0), 2.0f);
    // Painted after the stars, which reach down to y = 1100, so the ground hides those that fall
    // behind it.
    c.Fill(Ellipse(360, 1180, 500, 160), Hex(0x151A3A));
}

}  // namespace

// The results of the Png calls are not looked at here; main reads the outcome from `out.ok` once
// all stages have run.
void MakeMusicArt(Output& out) {
    for (int si = 0; si < 3; ++si) {
        const Set& s = kSets[si];
        {
            Canvas c(256, 256);
            DrawPerformer(c, Prop::None, s.style);
            out.Png(Path(s, "body_0"), c);
        }
        {
            Canvas c(256, 256);
            DrawSelected(c, s);
            out.Png(Path(s, "selected"), c);
        }
        for (int k = 0; k < 9; ++k) {
            const std::string id = std::to_string(k + 1);
            Canvas body(256, 256);
            DrawPerformer(body, s.props[k], s.style);
            out.Png(Path(s, "body_" + id), body);
            for (bool inUse : {false, true}) {
                Canvas icon(128, 128);
                DrawIcon(icon, s, s.props[k], inUse);
                out.Png(Path(s, "icon_" + id + (inUse ? "_on" : "")), icon);
            }
        }
        for (bool inUse : {false, true}) {
            Canvas icon(128, 128);
            // The moon belongs to no row's props, but it is drawn once per set because its badge
            // takes the set's accent colour.
            DrawIcon(icon, s, Prop::Moon, inUse);
            out.Png(Path(s, std::string("icon_20") + (inUse ? "_on" : "")), icon);
        }
        {
            Canvas c(720, 1280);
            DrawBackground(c, s, si);
            out.Png(Path(s, "background"), c);
        }
        {
            Canvas c(720, 264);
            DrawTray(c, s);
            out.Png(Path(s, "tray"), c);
        }
        {
            Canvas c(480, 120);
            DrawBanner(c, s);
            out.Png(Path(s, "banner"), c);
        }
    }
    // Indexed by DrawTipButton's `kind`; the "on" looks are 3 and 4, so mute pairs with 3 and solo
    // with 4.
    const char* tips[5] = {"Music/UI/tip_mute.png", "Music/UI/tip_solo.png", "Music/UI/tip_push.png",
                           "Music/UI/tip_mute_on.png", "Music/UI/tip_solo_on.png"};
    for (int k = 0; k < 5; ++k) {
        Canvas c(96, 96);
        DrawTipButton(c, k);
        out.Png(tips[k], c);
    }
    {
        Canvas c(256, 256);
        DrawBurst(c);
        out.Png("Music/UI/burst.png", c);
    }
    {
        Canvas c(720, 1280);
        DrawDarkBackground(c);
        out.Png("Music/UI/dark_background.png", c);
    }
}

}  // namespace gen
