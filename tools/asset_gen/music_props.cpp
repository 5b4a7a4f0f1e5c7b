/*
 * Paints the performer and its props by filling shapes into one canvas from back to front, so the
 * order of the calls decides what covers what. A prop painter works in small units around (0, 0),
 * and a Frame turns these into canvas pixels; DrawProp builds that frame and picks the painter.
 * DrawPerformer lays down the animal first, looks up with HoldOf where the prop belongs, calls
 * DrawProp, and puts the front arm on top. Nothing is kept between calls except the pixels already
 * in the canvas.
 */
#include "tools/asset_gen/music_props.h"

#include <cmath>
#include <vector>

namespace gen {
namespace {

constexpr float kPi = 3.14159265358979f;

const Color kInk = Hex(0x3B2A20);
const Color kWhite = Hex(0xFFFFFF);
const Color kCream = Hex(0xFFF3DC);
const Color kFur = Hex(0xB07A4B);
const Color kFurDark = Hex(0x8A5A33);
const Color kFurLight = Hex(0xD2A577);
const Color kSnout = Hex(0x7E5435);
const Color kPink = Hex(0xF2A3A0);
const Color kGold = Hex(0xF2C14E);
const Color kSilver = Hex(0xC9D1DB);
const Color kWood = Hex(0xA0683A);
const Color kBlack = Hex(0x2E2A2B);

Shape Box(float x0, float y0, float x1, float y1) {
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Paints a part with the house rim: a dark edge, a top-lit fill and a soft gloss.
void Part(Canvas& c, const Shape& s, Color base, float rim = 3.5f) {
    // The rim is the shape grown outwards and painted first; the fill then covers its middle and
    // leaves a band of `rim` pixels showing. A part therefore takes up more room than its shape,
    // and since `rim` is in pixels, the band keeps its width when a prop is scaled down.
    c.Fill(Grow(s, rim), Mix(base, kInk, 0.6f));
    c.FillGradient(s, Mix(base, kWhite, 0.25f), Mix(base, kInk, 0.15f), s.y0, s.y1);
}

// Coordinates of a prop: local units around (0, 0), placed at (cx, cy) and scaled by s.
struct Frame {
    // `s` multiplies offsets and sizes alike, so a prop keeps its proportions at any scale. y
    // grows downwards: a negative y lies above the centre.
    float cx, cy, s;
    // For the bass drum at (106, 180) with scale 0.95, the stick's upper end (34, -52) becomes
    // (138.3, 130.6), right by the paw that HoldOf puts at (138, 130).
    V2 P(float x, float y) const { return {cx + x * s, cy + y * s}; }
    float L(float v) const { return v * s; }
    Shape C(float x, float y, float r) const { return Circle(cx + x * s, cy + y * s, r * s); }
    Shape E(float x, float y, float rx, float ry) const {
        return Ellipse(cx + x * s, cy + y * s, rx * s, ry * s);
    }
    Shape R(float x, float y, float hw, float hh, float r) const {
        return RoundRect(cx + x * s, cy + y * s, hw * s, hh * s, r * s);
    }
    Shape K(float x0, float y0, float x1, float y1, float r) const {
        return Capsule(P(x0, y0), P(x1, y1), r * s);
    }
    // The pivot is the prop's centre, not the shape's. Parts turned by the same angle keep their
    // places relative to each other, but a shape away from (0, 0) also travels along an arc.
    Shape Rot(Shape sh, float deg) const { return Rotate(std::move(sh), deg, cx, cy); }
};

void Stick(Canvas& c, const Frame& f, float x0, float y0, float x1, float y1, Color col = kWood) {
    Part(c, f.K(x0, y0, x1, y1, 4), col, 2.0f);
}

void PropDrum(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.C(0, 0, 46), st.propTint);
    c.Fill(f.C(0, 0, 36), kCream);
    c.Fill(Outline(f.C(0, 0, 36), f.L(2)), Mix(st.propTint, kInk, 0.4f));
    c.Fill(Star(f.cx, f.cy, f.L(16), f.L(7), 5, 0, f.L(2)), WithAlpha(st.accent, 0.8f));
    // Eight studs, 45 degrees apart, at radius 41: halfway between the skin's edge at 36 and the
    // shell's at 46.
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 8;
        c.Fill(f.C(41 * std::cos(a), 41 * std::sin(a), 3), kSilver);
    }
    Stick(c, f, 34, -52, 14, -14);
    Part(c, f.C(12, -11, 8), kCream, 2.0f);
}

void PropTaiko(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.R(0, 4, 48, 40, 22), kWood);
    c.Fill(f.E(0, -30, 44, 10), kCream);
    c.Fill(Outline(f.E(0, -30, 44, 10), f.L(2)), kInk);
    for (int i = -3; i <= 3; ++i) c.Fill(f.C(i * 13.0f, -18, 3), kGold);
    c.Fill(f.R(0, 10, 48, 5, 2), WithAlpha(st.accent, 0.9f));
    Stick(c, f, 38, -62, 16, -30);
}

void PropSnare(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.R(0, 10, 46, 20, 8), st.propTint);
    // The rods go in before the hoop and skin, which then cover their upper ends. Seven rods 13
    // units apart reach from -39 to 39, inside the shell's half width of 46.
    for (int i = -3; i <= 3; ++i) c.Fill(f.K(i * 13.0f, -2, i * 13.0f, 24, 1.6f), kSilver);
    c.Fill(Grow(f.E(0, -10, 46, 12), f.L(2)), Mix(st.propTint, kInk, 0.5f));
    c.Fill(f.E(0, -10, 46, 12), kCream);
    Stick(c, f, -20, -60, 6, -16);
    Stick(c, f, 30, -58, 10, -16);
}

void PropHandDrum(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.C(0, 0, 36), st.propTint);
    c.Fill(f.C(0, 0, 28), kCream);
    // Six slanted lacing strokes, 60 degrees apart. A stroke starts at radius 30 and ends at
    // radius 34 about 29 degrees further round, which keeps it on the ring between the skin (28)
    // and the edge (36).
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 6;
        c.Fill(
            f.K(30 * std::cos(a), 30 * std::sin(a), 34 * std::cos(a + 0.5f), 34 * std::sin(a + 0.5f), 1.5f),
            kInk);
    }
    c.Fill(f.C(0, 0, 6), WithAlpha(st.accent, 0.7f));
}

void PropMaracas(Canvas& c, const Frame& f, const CapyStyle& st) {
    for (int k = 0; k < 2; ++k) {
        const float x = k ? 22.0f : -18.0f, y = k ? -6.0f : -24.0f, deg = k ? 20.0f : -20.0f;
        // Handles are painted before the heads, whose lower ends reach past the handle tops at y +
        // 18 and hide them. The angle of 0 leaves the handles upright.
        Part(c, f.Rot(f.K(x, y + 18, x, y + 46, 5), 0), kWood, 2.0f);
        // Turned about the head's own centre with Rotate; Frame::Rot would swing it around the
        // middle of the prop and off its handle.
        const Shape head = Rotate(f.E(x, y, 17, 22), deg, f.cx + x * f.s, f.cy + y * f.s);
        Part(c, head, k ? st.accent : st.propTint);
        c.Fill(Intersect(head, f.R(x, y, 20, 4, 2)), WithAlpha(kCream, 0.9f));
        for (int d = 0; d < 3; ++d) c.Fill(f.C(x - 7 + d * 7.0f, y - 9, 2.5f), WithAlpha(kCream, 0.9f));
    }
}

void PropCymbal(Canvas& c, const Frame& f, const CapyStyle&) {
    Part(c, f.K(0, -26, 0, 58, 3.5f), kSilver, 2.0f);
    Part(c, f.K(-22, 58, 22, 58, 3.5f), kSilver, 2.0f);
    Part(c, f.Rot(f.E(0, -30, 52, 9), -8), kGold);
    c.Fill(f.Rot(f.E(0, -33, 12, 4), -8), Mix(kGold, kInk, 0.3f));
    // Rings of 14 x 2.4, 28 x 4.8 and 42 x 7.2 units have about the same flatness as the 52 x 9
    // disc and share its tilt, so they seem to lie on it.
    for (int r = 1; r <= 3; ++r)
        c.Fill(Outline(f.Rot(f.E(0, -30, 14.0f * r, 2.4f * r), -8), f.L(0.8f)), WithAlpha(kInk, 0.25f));
    Stick(c, f, 40, -62, 22, -36);
}

void PropBass(Canvas& c, const Frame& f, const CapyStyle& st) {
    const Shape body = f.Rot(Union(f.C(-24, 14, 27), f.C(-4, -4, 21)), -30);
    Part(c, f.K(-6, -2, 70, -34, 6), kWood);
    Part(c, f.Rot(f.R(76, -37, 10, 7, 3), -22), kWood);
    Part(c, body, st.propTint);
    c.Fill(f.Rot(f.R(-16, 6, 10, 4, 2), -30), kBlack);
    for (int i = -1; i <= 1; ++i) c.Fill(f.K(-14, 6 + i * 2.5f, 70, -34 + i * 2.5f, 0.7f), kSilver);
}

void PropUpright(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.K(0, -20, 0, -92, 5), kBlack);
    Part(c, f.C(0, -96, 7), kWood);
    // The two ovals and the box that fills the waist are joined into one shape before painting; as
    // separate parts, their rims would draw dark lines across the body.
    const Shape body = Union(Union(f.E(0, 18, 34, 36), f.E(0, -26, 26, 26)), f.R(0, -2, 22, 20, 8));
    Part(c, body, Mix(kWood, st.propTint, 0.25f));
    c.Fill(f.K(-10, -12, -12, 0, 2), kInk);
    c.Fill(f.K(10, -12, 12, 0, 2), kInk);
    c.Fill(f.R(0, 30, 12, 3, 1), kBlack);
    for (int i = -1; i <= 1; ++i) c.Fill(f.K(i * 3.0f, -90, i * 3.0f, 28, 0.7f), kSilver);
}

void PropKeys(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.R(0, 0, 62, 18, 6), st.propTint);
    c.Fill(f.R(0, 5, 56, 10, 2), kWhite);
    for (int k = 0; k < 10; ++k)
        c.Fill(f.K(-50 + k * 11.2f, -4, -50 + k * 11.2f, 14, 0.6f), WithAlpha(kInk, 0.6f));
    // Leaving out 2 and 6 of every 7 gives the piano's groups of two and three black keys: 0 1,
    // then 3 4 5, then 7 8 starting over.
    for (int k = 0; k < 9; ++k)
        if (k % 7 != 2 && k % 7 != 6) c.Fill(f.R(-44.5f + k * 11.2f, 0, 3.2f, 5, 1), kBlack);
    c.Fill(f.C(-52, -11, 3), WithAlpha(st.accent, 0.9f));
    c.Fill(f.C(-43, -11, 3), WithAlpha(kWhite, 0.8f));
}

void PropZither(Canvas& c, const Frame& f, const CapyStyle& st) {
    const Shape board = f.Rot(f.R(0, 0, 70, 13, 7), -12);
    Part(c, board, kWood);
    for (int i = 0; i < 6; ++i) {
        const float y = -8.0f + i * 3.2f;
        c.Fill(f.Rot(f.K(-64, y, 64, y, 0.6f), -12), kCream);
        // Scatters the bridges without a random source, so repeated runs give the same picture: i
        // = 0 to 5 gives x of -20, -3, 14, -9, 8 and -15.
        c.Fill(f.Rot(f.C(-20 + ((i * 17) % 40) * 1.0f, y, 2.2f), -12), WithAlpha(st.accent, 0.9f));
    }
}

void PropAccordion(Canvas& c, const Frame& f, const CapyStyle& st) {
    for (int k = 0; k < 5; ++k) {
        const float x = -18.0f + k * 9.0f;
        Part(c, f.R(x, 0, 4.5f, 28 - std::abs(k - 2) * 2.0f, 1),
             k % 2 ? Mix(st.propTint, kWhite, 0.5f) : kCream, 1.5f);
    }
    Part(c, f.R(-36, 0, 14, 32, 5), st.propTint);
    Part(c, f.R(36, 0, 14, 32, 5), st.propTint);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 2; ++k) c.Fill(f.C(32.0f + k * 8, -16.0f + r * 14, 3), kCream);
    c.Fill(f.R(-36, 0, 8, 22, 2), WithAlpha(kWhite, 0.35f));
}

void PropPipes(Canvas& c, const Frame& f, const CapyStyle& st) {
    const Color bamboo = Hex(0x9CC66B);
    for (int k = 0; k < 7; ++k) {
        const float x = -27.0f + k * 9.0f;
        // Uneven pipe lengths from a fixed rule: the tops lie at -30, -40, -50, -74, -30, -40 and
        // -50. The middle pipe gets 14 extra and stands highest.
        const float top = -30.0f - static_cast<float>((k * 5) % 4) * 10.0f - (k == 3 ? 14.0f : 0.0f);
        Part(c, f.K(x, top, x, 18, 4), bamboo, 1.5f);
        c.Fill(f.K(x - 3, top + 18, x + 3, top + 18, 0.8f), Mix(bamboo, kInk, 0.5f));
    }
    Part(c, f.E(0, 26, 34, 14), st.propTint);
    c.Fill(f.E(0, 22, 22, 4), WithAlpha(kWhite, 0.3f));
}

void PropTrumpet(Canvas& c, const Frame& f, const CapyStyle&) {
    Part(c, f.K(-40, 0, 30, 0, 5), kGold);
    Part(c, f.K(-20, 12, 20, 12, 4), kGold);
    Part(c, f.K(-20, 0, -20, 12, 4), kGold);
    Part(c, Polygon({f.P(24, -6), f.P(58, -22), f.P(58, 22), f.P(24, 6)}, f.L(2)), kGold);
    c.Fill(f.E(58, 0, 5, 22), Mix(kGold, kInk, 0.35f));
    for (int k = 0; k < 3; ++k) Part(c, f.R(-4.0f + k * 9, -10, 3, 7, 1.5f), kGold, 1.5f);
    Part(c, f.R(-44, 0, 5, 6, 2), kSilver, 1.5f);
}

void PropFlute(Canvas& c, const Frame& f, const CapyStyle& st) {
    // The hat doubles as the sign of which look is wanted: with a towel the flute turns tan and
    // gets the bands below, otherwise it is plain silver. A newly added hat would get the silver
    // one.
    const Color body = st.hat == Hat::Towel ? Hex(0xD9B26A) : kSilver;
    Part(c, f.Rot(f.K(-64, 0, 60, 0, 5.5f), -18), body);
    for (int k = 0; k < 6; ++k) c.Fill(f.Rot(f.C(-20.0f + k * 12, 0, 2.2f), -18), kInk);
    c.Fill(f.Rot(f.C(-50, 0, 2.6f), -18), kInk);
    if (st.hat == Hat::Towel)
        for (int k = 0; k < 3; ++k)
            c.Fill(f.Rot(f.R(-30.0f + k * 40, 0, 2, 6, 1), -18), WithAlpha(kFurDark, 0.8f));
}

void PropMic(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.K(0, 12, 0, 56, 7), kBlack);
    Part(c, f.R(0, 12, 9, 5, 2), kSilver, 1.5f);
    Part(c, f.C(0, 0, 15), kSilver);
    for (int k = -2; k <= 2; ++k) {
        c.Fill(Intersect(f.C(0, 0, 14), f.K(k * 6.0f, -16, k * 6.0f, 16, 0.8f)), WithAlpha(kInk, 0.35f));
        c.Fill(Intersect(f.C(0, 0, 14), f.K(-16, k * 6.0f, 16, k * 6.0f, 0.8f)), WithAlpha(kInk, 0.35f));
    }
    c.Fill(f.C(0, 34, 3), WithAlpha(st.accent, 0.9f));
}

void PropHandbell(Canvas& c, const Frame& f, const CapyStyle&) {
    Part(c, f.K(0, -48, 0, -22, 5), kWood);
    const Shape bell =
        Union(f.C(0, -14, 18), Polygon({f.P(-18, -14), f.P(18, -14), f.P(28, 18), f.P(-28, 18)}, f.L(3)));
    Part(c, bell, kGold);
    Part(c, f.C(0, 24, 6), Mix(kGold, kInk, 0.3f), 1.5f);
    c.Fill(f.E(-8, -12, 4, 10), WithAlpha(kWhite, 0.5f));
}

void PropRecord(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.C(0, 0, 46), kBlack);
    for (int r = 0; r < 5; ++r)
        c.Fill(Outline(f.C(0, 0, 20.0f + r * 5.0f), f.L(0.6f)), WithAlpha(kWhite, 0.15f));
    c.Fill(f.C(0, 0, 15), st.accent);
    c.Fill(f.C(0, 0, 3), kInk);
    c.Fill(Intersect(f.C(0, 0, 44),
                     Rotate(Box(f.cx - f.L(4), f.cy - f.L(46), f.cx + f.L(4), f.cy), 35, f.cx, f.cy)),
           WithAlpha(kWhite, 0.18f));
}

void PropGong(Canvas& c, const Frame& f, const CapyStyle& st) {
    Part(c, f.K(-50, -50, -50, 52, 4), kWood);
    Part(c, f.K(50, -50, 50, 52, 4), kWood);
    Part(c, f.K(-56, -50, 56, -50, 5), Mix(kWood, st.accent, 0.3f));
    c.Fill(f.K(-20, -48, -12, -36, 1), kInk);
    c.Fill(f.K(20, -48, 12, -36, 1), kInk);
    Part(c, f.C(0, 2, 38), Hex(0xC98A3A));
    c.Fill(Outline(f.C(0, 2, 30), f.L(1.5f)), WithAlpha(kInk, 0.3f));
    Part(c, f.C(0, 2, 10), Hex(0xE0A64E), 2.0f);
    Stick(c, f, 58, -10, 34, 12);
    Part(c, f.C(32, 14, 7), kCream, 2.0f);
}

void PropMoon(Canvas& c, const Frame& f, const CapyStyle&) {
    // The crescent is a disc of radius 40 with one of radius 34 cut out up and to the right. The
    // centres lie about 24 units apart, more than the 6 units between the radii, so the cut opens
    // the edge; the thickest point is about 30 units.
    Part(c, Subtract(f.C(-6, 2, 40), f.C(14, -12, 34)), Hex(0xFFE27A));
    c.Fill(Star(f.cx + f.L(30), f.cy + f.L(22), f.L(10), f.L(4), 4, 0, f.L(1)), kWhite);
    c.Fill(Star(f.cx + f.L(38), f.cy - f.L(28), f.L(7), f.L(3), 4, 0, f.L(1)), kWhite);
}

// Where a performer holds each prop: the prop's centre and scale, and where its paw grips.
struct Hold {
    float cx, cy, s;
    // The paw's position in canvas pixels, independent of `s`: moving or scaling a prop means
    // working out its grip again.
    float hx, hy;
};

Hold HoldOf(Prop p) {
    switch (p) {
        case Prop::Drum:
            return {106, 180, 0.95f, 138, 130};
        case Prop::Taiko:
            return {104, 184, 0.95f, 140, 126};
        case Prop::Snare:
            return {110, 186, 0.95f, 136, 130};
        case Prop::HandDrum:
            return {124, 150, 1.0f, 124, 176};
        case Prop::Maracas:
            return {128, 148, 1.0f, 146, 176};
        case Prop::Cymbal:
            return {74, 150, 0.85f, 108, 106};
        case Prop::Bass:
            return {112, 182, 1.0f, 160, 160};
        case Prop::Upright:
            return {74, 168, 0.85f, 92, 120};
        case Prop::Keys:
            return {124, 180, 1.0f, 150, 186};
        case Prop::Zither:
            return {118, 182, 1.0f, 160, 172};
        case Prop::Accordion:
            return {128, 172, 1.0f, 164, 172};
        case Prop::Pipes:
            return {214, 152, 0.85f, 200, 170};
        case Prop::Trumpet:
            return {206, 142, 0.75f, 190, 160};
        case Prop::Flute:
            return {190, 150, 0.8f, 178, 160};
        case Prop::Mic:
            return {214, 140, 0.9f, 210, 180};
        case Prop::Handbell:
            return {196, 184, 0.95f, 196, 140};
        case Prop::Record:
            return {118, 168, 1.0f, 140, 170};
        case Prop::Gong:
            return {82, 160, 0.8f, 124, 162};
        // Neither has a row of its own, so both leave the switch and take the general position
        // below. For None that result goes unused: DrawPerformer skips the prop and rests the paw
        // at a place of its own.
        case Prop::Moon:
        case Prop::None:
            break;
    }
    return {128, 170, 1.0f, 168, 190};
}

// Works in fixed canvas pixels that match the head at (180, 112), so moving the head in
// DrawPerformer means moving the hats too.
void DrawHat(Canvas& c, const CapyStyle& st) {
    switch (st.hat) {
        case Hat::Yuzu:
            Part(c, Circle(164, 58, 19), Hex(0xFFB627));
            c.Fill(Circle(158, 52, 5), WithAlpha(kWhite, 0.5f));
            Part(c, Rotate(Ellipse(176, 38, 11, 5), -30, 176, 38), Hex(0x5CB85C), 2.0f);
            break;
        case Hat::Beret:
            Part(c, Rotate(Ellipse(160, 66, 32, 12), -8, 160, 66), Hex(0x5B3A8C));
            Part(c, Circle(160, 52, 4), Hex(0x5B3A8C), 2.0f);
            break;
        case Hat::Towel:
            Part(c, Rotate(RoundRect(162, 64, 30, 11, 6), -6, 162, 64), kWhite);
            c.Fill(Rotate(RoundRect(162, 64, 30, 2.5f, 1), -6, 162, 64), Hex(0x7FC8E8));
            break;
        case Hat::None:
            break;
    }
}

}  // namespace

// A value without a case here would draw nothing, just as None does. The style goes to every
// painter to keep the calls alike, though the cymbal, trumpet, handbell and moon ignore it.
void DrawProp(Canvas& c, Prop prop, float cx, float cy, float s, const CapyStyle& style) {
    const Frame f{cx, cy, s};
    switch (prop) {
        case Prop::Drum:
            PropDrum(c, f, style);
            break;
        case Prop::Taiko:
            PropTaiko(c, f, style);
            break;
        case Prop::Snare:
            PropSnare(c, f, style);
            break;
        case Prop::HandDrum:
            PropHandDrum(c, f, style);
            break;
        case Prop::Maracas:
            PropMaracas(c, f, style);
            break;
        case Prop::Cymbal:
            PropCymbal(c, f, style);
            break;
        case Prop::Bass:
            PropBass(c, f, style);
            break;
        case Prop::Upright:
            PropUpright(c, f, style);
            break;
        case Prop::Keys:
            PropKeys(c, f, style);
            break;
        case Prop::Zither:
            PropZither(c, f, style);
            break;
        case Prop::Accordion:
            PropAccordion(c, f, style);
            break;
        case Prop::Pipes:
            PropPipes(c, f, style);
            break;
        case Prop::Trumpet:
            PropTrumpet(c, f, style);
            break;
        case Prop::Flute:
            PropFlute(c, f, style);
            break;
        case Prop::Mic:
            PropMic(c, f, style);
            break;
        case Prop::Handbell:
            PropHandbell(c, f, style);
            break;
        case Prop::Record:
            PropRecord(c, f, style);
            break;
        case Prop::Gong:
            PropGong(c, f, style);
            break;
        case Prop::Moon:
            PropMoon(c, f, style);
            break;
        case Prop::None:
            break;
    }
}

void DrawPerformer(Canvas& c, Prop prop, const CapyStyle& st) {
    c.Fill(Ellipse(128, 240, 90, 9), WithAlpha(kInk, 0.25f), 4.0f);
    const Shape legs = Union(Union(Capsule({70, 206}, {68, 232}, 13), Capsule({98, 210}, {98, 234}, 13)),
                             Union(Capsule({158, 210}, {160, 234}, 13), Capsule({184, 204}, {186, 232}, 13)));
    const Shape body = Ellipse(122, 172, 88, 56);
    const Shape head = Rotate(RoundRect(180, 112, 46, 38, 28), -8, 180, 112);
    const Shape snout = Ellipse(212, 124, 27, 25);
    const Shape ears = Union(Circle(152, 76, 12), Circle(173, 71, 11));
    // One silhouette of the whole animal, so that the outline below runs around the outside and
    // leaves no dark seams between head, body and legs.
    const Shape all = Union(Union(legs, body), Union(Union(head, snout), ears));

    const Hold h = HoldOf(prop);

    // Has to come before the fur fills, which cover everything but the outer 4.5 pixels.
    c.Fill(Grow(all, 4.5f), Mix(kFurDark, kInk, 0.7f));
    c.Fill(legs, kFurDark);
    // 116 and 228 are the body ellipse's top and bottom (172 minus and plus 56). They are plain
    // numbers, so a changed shape needs its gradient changed by hand.
    c.FillGradient(body, kFurLight, kFur, 116, 228);
    c.Fill(Intersect(body, Ellipse(134, 210, 70, 26)), WithAlpha(Hex(0xE5C39C), 0.8f), 3.0f);
    c.FillGradient(Union(head, ears), kFurLight, kFur, 68, 150);
    c.Fill(Circle(152, 77, 6), kPink);
    c.Fill(Circle(173, 72, 5.5f), kPink);
    c.FillGradient(snout, Mix(kSnout, kFur, 0.4f), kSnout, 100, 150);
    c.Fill(Circle(190, 100, 6), kInk);
    c.Fill(Circle(192, 98, 2), kWhite);
    c.Fill(Ellipse(231, 116, 3, 4.5f), kInk);
    c.Fill(Capsule({220, 138}, {230, 135}, 1.6f), kInk);
    c.Fill(Ellipse(198, 130, 10, 6), WithAlpha(kPink, 0.55f), 2.0f);
    DrawHat(c, st);
    if (st.hat == Hat::Beret) {
        Part(c, Polygon({{138, 140}, {152, 148}, {138, 156}}, 2), st.accent, 2.0f);
        Part(c, Polygon({{166, 140}, {152, 148}, {166, 156}}, 2), st.accent, 2.0f);
        Part(c, Circle(152, 148, 4), Mix(st.accent, kInk, 0.2f), 1.5f);
    }

    if (prop != Prop::None) DrawProp(c, prop, h.cx, h.cy, h.s, st);
    // The front arm, from the shoulder to the prop (or resting on the belly).
    const V2 shoulder{166, 158};
    const V2 paw = prop == Prop::None ? V2{176, 196} : V2{h.hx, h.hy};
    // The arm is not part of the silhouette, so it brings its own outline. It is painted after the
    // prop to make the paw look closed around it.
    c.Fill(Grow(Capsule(shoulder, paw, 12), 4), Mix(kFurDark, kInk, 0.7f));
    // The arm can point up or down, so the gradient's ends come from the higher and lower of its
    // two points, widened by the radius of 12. For the bass drum that is 130 - 12 = 118 to 158 +
    // 12 = 170.
    c.FillGradient(Capsule(shoulder, paw, 12), kFurLight, kFur, std::min(shoulder.y, paw.y) - 12,
                   std::max(shoulder.y, paw.y) + 12);
    c.Fill(Circle(paw.x, paw.y, 9), Mix(kSnout, kFur, 0.5f));
}

}  // namespace gen
