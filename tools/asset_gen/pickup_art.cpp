#include "tools/asset_gen/pickup_art.h"

#include <cmath>

#include "tools/asset_gen/canvas.h"

namespace gen {
namespace {

const Color kWhite = Hex(0xFFFFFF);
const Color kInk = Hex(0x3B2A20);     // the house's warm outline colour
const Color kGold = Hex(0xFFC94A);    // the tile: warmer than the cream tile faces
const Color kBox = Hex(0xF4F1FA);     // the present: pearl white, a colour no tile face uses
const Color kRibbon = Hex(0xF0524F);  // its ribbon and bow

// A shape in the house style: soft shadow, dark rim, top-lit gradient.
void Shaded(Canvas& c, const Shape& s, Color base, float rim) {
    c.Fill(Translate(Grow(s, rim), 0, 6), WithAlpha(kInk, 0.28f), 6.0f);
    c.Fill(Grow(s, rim), Mix(base, kInk, 0.55f));
    c.FillGradient(s, Mix(base, kWhite, 0.35f), Mix(base, kInk, 0.12f), s.y0, s.y1);
}

}  // namespace

void MakePickupArt(Output& out) {
    Canvas c(256, 256);
    // The tile: a golden face with a pale rim, so a pickup stands out among the tiles at a glance.
    c.FillGradient(RoundRect(128, 128, 126, 126, 40), Mix(kGold, kWhite, 0.30f), Mix(kGold, kInk, 0.10f), 0,
                   256);
    c.Fill(Outline(RoundRect(128, 128, 112, 112, 32), 3.0f), WithAlpha(kWhite, 0.55f));

    // The present: a box with a lid, a ribbon crossing it and a bow on top.
    const Shape body = RoundRect(128, 156, 66, 50, 10);
    const Shape lid = RoundRect(128, 100, 76, 18, 8);
    Shaded(c, body, kBox, 5.0f);
    Shaded(c, lid, Mix(kBox, kWhite, 0.12f), 5.0f);
    c.Fill(Intersect(Union(body, lid), RoundRect(128, 140, 13, 80, 0)), kRibbon);
    c.Fill(Intersect(body, RoundRect(128, 156, 70, 9, 0)), Mix(kRibbon, kInk, 0.1f));
    const Shape loopLeft = Rotate(Ellipse(104, 70, 26, 15), -28, 104, 70);
    const Shape loopRight = Rotate(Ellipse(152, 70, 26, 15), 28, 152, 70);
    Shaded(c, Union(loopLeft, loopRight), kRibbon, 4.0f);
    c.Fill(Rotate(Ellipse(108, 72, 12, 6), -28, 108, 72), Mix(kRibbon, kInk, 0.35f), 1.5f);
    c.Fill(Rotate(Ellipse(148, 72, 12, 6), 28, 148, 72), Mix(kRibbon, kInk, 0.35f), 1.5f);
    Shaded(c, Circle(128, 78, 12), Mix(kRibbon, kInk, 0.15f), 3.0f);
    // Gloss on the lid and sparkles around the box: something good is inside.
    c.Fill(Ellipse(102, 96, 26, 6), WithAlpha(kWhite, 0.35f), 3.0f);
    for (const V2 p : {V2{46, 58}, V2{212, 84}, V2{214, 206}, V2{44, 196}})
        c.Fill(Star(p.x, p.y, 14, 4, 4, 0, 1), WithAlpha(kWhite, 0.9f));
    out.Png("Bricks/pickup.png", c);
}

}  // namespace gen
