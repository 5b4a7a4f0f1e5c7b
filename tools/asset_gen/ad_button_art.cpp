/*
 * Paints the lobby's chest, progress bar and round icon buttons from simple shapes and writes each
 * as a PNG. MakeAdButtonArt is the way in: for every picture it makes a fresh canvas, has one draw
 * function paint it and hands the result to the output under its file name. Later fills cover
 * earlier ones, so the order of calls inside a draw function is the layering. Coordinates are
 * fixed pixels, so a canvas size and the function that paints on it have to change together.
 */
#include "tools/asset_gen/ad_button_art.h"

#include <cmath>

#include "tools/asset_gen/canvas.h"

namespace gen {
namespace {

// Shadows and rims are mixed from kInk and highlights from kWhite, so a change to either shows in
// many pictures at once.
const Color kWhite = Hex(0xFFFFFF);
const Color kInk = Hex(0x3B2A20);
const Color kGold = Hex(0xFFC94A);
const Color kWood = Hex(0xB8733A);

// A shape in the house style: soft shadow, dark rim, top-lit gradient.
void Shaded(Canvas& c, const Shape& s, Color base, float rim) {
    // The shadow uses the grown shape, as the rim does; cast from the plain shape, it would be
    // mostly hidden under the rim.
    c.Fill(Translate(Grow(s, rim), 0, 5), WithAlpha(kInk, 0.26f), 6.0f);
    c.Fill(Grow(s, rim), Mix(base, kInk, 0.55f));
    // The gradient spans the shape's own top and bottom, so small and large parts both run through
    // the full range from light to dark.
    c.FillGradient(s, Mix(base, kWhite, 0.3f), Mix(base, kInk, 0.1f), s.y0, s.y1);
}

// The round button the icons sit on (128 x 128), in `base`.
void RoundBase(Canvas& c, Color base) {
    // The dark disc spans y 10 to 122 and the face above it 6 to 114, so 8 pixels of dark show
    // below the face and give the button its thickness. With its shift of 3 the shadow's circle
    // ends at 125, still on the canvas.
    c.Fill(Translate(Circle(64, 66, 56), 0, 3), WithAlpha(kInk, 0.25f), 5);
    c.Fill(Circle(64, 66, 56), Mix(base, kInk, 0.4f));
    c.FillGradient(Circle(64, 60, 54), Mix(base, kWhite, 0.3f), base, 6, 114);
    c.Fill(Ellipse(64, 30, 30, 10), WithAlpha(kWhite, 0.35f), 2);
}

void DrawChest(Canvas& c) {
    // Glow behind: something good is inside.
    c.Fill(Circle(128, 136, 110), WithAlpha(Hex(0xFFF3B0), 0.55f), 40);
    // RoundRect takes a centre and half sizes: the body covers y 116 to 224. The lid reaches down
    // to 134 and is painted second, so it overlaps the body's upper edge.
    const Shape body = RoundRect(128, 170, 90, 54, 12);
    const Shape lid = Union(RoundRect(128, 104, 90, 30, 12), Ellipse(128, 92, 90, 30));
    Shaded(c, body, kWood, 5.0f);
    Shaded(c, Intersect(lid, RoundRect(128, 100, 100, 44, 0)), Mix(kWood, kWhite, 0.1f), 5.0f);
    // Planks, gold bands and the lock.
    for (int i = 0; i < 3; ++i)
        c.Fill(RoundRect(128, 150 + 22 * static_cast<float>(i), 84, 1.2f, 0), WithAlpha(kInk, 0.25f));
    // The bands stand 66 pixels to either side of the centre at 128. Clipping them to body and lid
    // together makes them follow the chest's outline, including the curved top.
    for (const float x : {62.0f, 194.0f}) {
        c.Fill(Intersect(Union(body, lid), RoundRect(x, 140, 10, 100, 0)), Mix(kGold, kInk, 0.1f));
        c.Fill(Intersect(Union(body, lid), RoundRect(x - 3, 140, 2, 100, 0)), WithAlpha(kWhite, 0.45f));
    }
    // The seam lies across the bands, and the lock comes after it to sit on top.
    c.Fill(RoundRect(128, 130, 90, 6, 2), Mix(kGold, kInk, 0.2f));
    Shaded(c, RoundRect(128, 140, 18, 22, 6), kGold, 3.0f);
    c.Fill(Circle(128, 136, 4.5f), Mix(kInk, kGold, 0.2f));
    c.Fill(RoundRect(128, 145, 2, 6, 1), Mix(kInk, kGold, 0.2f));
    for (const V2 p : {V2{40, 60}, V2{214, 52}, V2{226, 180}, V2{30, 196}, V2{128, 28}})
        c.Fill(Star(p.x, p.y, 14, 4, 4, 0, 1), WithAlpha(kWhite, 0.95f));
}

// With frame set, the empty trough is painted and top and bottom are ignored. Otherwise only the
// fill is painted, on the same shape shrunk by 3, so laid over the trough at the same size it
// covers it exactly.
void DrawBar(Canvas& c, Color top, Color bottom, bool frame) {
    const Shape bar = RoundRect(200, 20, 196, 16, 16);
    if (frame) {
        // A wooden rim around a sunken trough, darker at its top edge.
        c.FillGradient(bar, Mix(kWood, kWhite, 0.15f), Mix(kWood, kInk, 0.45f), 4, 36);
        c.FillGradient(Grow(bar, -3), Hex(0x2E2018), Hex(0x5A4030), 7, 33);
        return;
    }
    c.FillGradient(Grow(bar, -3), top, bottom, 4, 36);
    c.Fill(RoundRect(200, 12, 180, 3, 3), WithAlpha(kWhite, 0.45f), 2);
}

void DrawGift(Canvas& c) {
    RoundBase(c, Hex(0xFF7A59));
    const Shape box = RoundRect(64, 74, 30, 24, 5), lid = RoundRect(64, 50, 34, 9, 4);
    c.Fill(box, Hex(0xFFF4E6));
    c.Fill(lid, Hex(0xFFFFFF));
    // The upright ribbon is 80 pixels tall, but clipping it to box and lid leaves just y 41 to 98.
    c.Fill(Intersect(Union(box, lid), RoundRect(64, 64, 6, 40, 0)), Hex(0xF0524F));
    c.Fill(Rotate(Ellipse(54, 38, 11, 6), -25, 54, 38), Hex(0xF0524F));
    c.Fill(Rotate(Ellipse(74, 38, 11, 6), 25, 74, 38), Hex(0xF0524F));
    // The play mark: this gift comes with a video.
    c.Fill(Circle(92, 96, 17), Hex(0x3B82F6));
    c.Fill(Polygon({{86, 87}, {101, 96}, {86, 105}}, 1.5f), kWhite);
}

void DrawMore(Canvas& c) {
    RoundBase(c, Hex(0x1BA784));
    for (int i = 0; i < 4; ++i) {
        // Column is i % 2 and row is i / 2, with the division done on integers before the cast. i
        // = 3 lands at (80, 80), the tile that gets the yellow.
        const float x = 48 + 32 * static_cast<float>(i % 2), y = 48 + 32 * static_cast<float>(i / 2);
        c.Fill(RoundRect(x, y, 12, 12, 5), i == 3 ? Hex(0xFFE066) : kWhite);
    }
}

void DrawSettings(Canvas& c) {
    RoundBase(c, Hex(0x8C7BD6));
    const Shape gear = Subtract(Star(64, 62, 38, 28, 8, 0, 5), Circle(64, 62, 12));
    c.Fill(gear, kWhite);
    // The ring repeats the base colour from above, so it looks like a groove in the white gear.
    // Change both together.
    c.Fill(Outline(Circle(64, 62, 20), 1.5f), WithAlpha(Hex(0x8C7BD6), 0.6f));
}

// The star is the same in both states, so it stays in place when the pictures are swapped; the
// base colour and the red dot carry the difference.
void DrawRecommend(Canvas& c, bool on) {
    RoundBase(c, on ? Hex(0xFFB020) : Hex(0xB0A69A));
    c.Fill(Star(64, 62, 34, 15, 5, 0, 3), kWhite);
    if (on) c.Fill(Circle(98, 28, 10), Hex(0xF0524F));
}

// Paints a cross from two bars that meet at (64, 64); the table below stores it as icon_close.png.
void DrawBack(Canvas& c) {
    RoundBase(c, Hex(0xE0584F));
    c.Fill(Capsule({44, 44}, {84, 84}, 8), kWhite);
    c.Fill(Capsule({84, 44}, {44, 84}, 8), kWhite);
}

}  // namespace

void MakeAdButtonArt(Output& out) {
    {
        Canvas c(256, 256);
        DrawChest(c);
        out.Png("Lobby/chest.png", c);
    }
    {
        Canvas c(400, 40);
        DrawBar(c, {}, {}, true);
        out.Png("Lobby/bar_back.png", c);
    }
    {
        Canvas c(400, 40);
        DrawBar(c, Hex(0xFFE27A), Hex(0xFFA928), false);
        out.Png("Lobby/bar_fill.png", c);
    }
    // Each entry has to paint for a 128 x 128 canvas. The lambdas supply the flag of DrawRecommend
    // and must stay without captures, or they would not convert to a plain function pointer.
    const struct {
        const char* file;
        void (*draw)(Canvas&);
    } icons[] = {{"Lobby/icon_gift.png", DrawGift},
                 {"Lobby/icon_more.png", DrawMore},
                 {"Lobby/icon_settings.png", DrawSettings},
                 {"Lobby/icon_close.png", DrawBack},
                 {"Lobby/icon_recommend_on.png", [](Canvas& c) { DrawRecommend(c, true); }},
                 {"Lobby/icon_recommend_off.png", [](Canvas& c) { DrawRecommend(c, false); }}};
    for (const auto& ic : icons) {
        Canvas c(128, 128);
        ic.draw(c);
        out.Png(ic.file, c);
    }
}

}  // namespace gen
