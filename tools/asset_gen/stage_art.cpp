/*
 * Paints nine round button pictures and one record disc and hands each to the output as a PNG. A
 * table pairs a file name with a symbol and a base colour; for each row a fresh canvas gets the
 * badge first and the white symbol over it. Later fills cover earlier ones, so the order of the
 * calls is part of the picture. Coordinates are absolute: buttons are laid out around (48, 48) and
 * the disc around (80, 80), so a new canvas size means new numbers throughout.
 */
#include "tools/asset_gen/stage_art.h"

#include <cmath>
#include <string>

#include "tools/asset_gen/canvas.h"

namespace gen {
namespace {

constexpr float kPi = 3.14159265358979f;
const Color kInk = Hex(0x3B2A20);
const Color kWhite = Hex(0xFFFFFF);

// A new value needs a case in DrawGlyph and a row in MakeStageArt's table; without the case the
// badge comes out bare.
enum class Glyph { Back, Pause, Play, MuteAll, UnmuteAll, PushAll, Record, Stop, Replay };

// A round badge of `base` with a soft shadow, 96 x 96.
void Badge(Canvas& c, Color base) {
    c.Fill(Translate(Circle(48, 48, 44), 0, 3), WithAlpha(kInk, 0.3f), 4.0f);
    c.Fill(Circle(48, 48, 44), Mix(base, kInk, 0.5f));
    // The face is smaller than the dark disc and sits 2 higher, so the edge shows 2 wide at the
    // top (4 to 6) and 6 at the bottom (86 to 92), which gives the button thickness.
    c.FillGradient(Circle(48, 46, 40), Mix(base, kWhite, 0.4f), base, 8, 88);
}

// Stays in the left half, leaving the right half free for the cross or the sound waves.
Shape Speaker() {
    return Polygon({{22, 40}, {34, 40}, {48, 27}, {48, 69}, {34, 56}, {22, 56}}, 2);
}

void DrawGlyph(Canvas& c, Glyph g) {
    switch (g) {
        case Glyph::Back:
            c.Fill(Union(Capsule({30, 48}, {66, 48}, 5),
                         Union(Capsule({30, 48}, {46, 32}, 5), Capsule({30, 48}, {46, 64}, 5))),
                   kWhite);
            break;
        case Glyph::Pause:
            c.Fill(Union(RoundRect(37, 48, 6, 18, 3), RoundRect(59, 48, 6, 18, 3)), kWhite);
            break;
        case Glyph::Play:
            c.Fill(Polygon({{38, 28}, {68, 48}, {38, 68}}, 3), kWhite);
            break;
        case Glyph::MuteAll:
            c.Fill(Speaker(), kWhite);
            c.Fill(Union(Capsule({56, 38}, {74, 58}, 3.5f), Capsule({56, 58}, {74, 38}, 3.5f)), kWhite);
            break;
        case Glyph::UnmuteAll:
            c.Fill(Speaker(), kWhite);
            // Cutting the ring at x = 56 keeps only its right-hand arc, clear of the speaker; the
            // larger ring below is cut at 60.
            c.Fill(
                Intersect(Outline(Circle(50, 48, 14), 3), Polygon({{56, 20}, {90, 20}, {90, 76}, {56, 76}})),
                kWhite);
            c.Fill(
                Intersect(Outline(Circle(50, 48, 24), 3), Polygon({{60, 10}, {90, 10}, {90, 86}, {60, 86}})),
                kWhite);
            break;
        case Glyph::PushAll:  // two arrows chasing round: everything goes back
            // The wedge keeps the quarter of the ring facing right; the second pass turns it by
            // 180 degrees to the left. Rotate takes degrees, cos and sin radians.
            for (float a : {0.0f, kPi}) {
                c.Fill(Intersect(Outline(Circle(48, 48, 20), 4),
                                 Rotate(Polygon({{48, 48}, {96, 0}, {96, 96}}), a * 180.0f / kPi, 48, 48)),
                       kWhite);
                // 0.8 radians is about 46 degrees, just past the wedge's 45 degree edge, so the
                // head caps the arc: about (62, 62) in the first pass, (34, 34) in the second.
                const float hx = 48 + 20 * std::cos(a + 0.8f), hy = 48 + 20 * std::sin(a + 0.8f);
                c.Fill(
                    Rotate(Polygon({{hx - 8, hy}, {hx + 8, hy}, {hx, hy + 10}}, 1), a * 180.0f / kPi, hx, hy),
                    kWhite);
            }
            break;
        case Glyph::Record:
            c.Fill(Circle(48, 48, 20), kWhite);
            c.Fill(Circle(48, 48, 15), Hex(0xE5333D));
            break;
        case Glyph::Stop:
            c.Fill(RoundRect(48, 48, 17, 17, 4), kWhite);
            break;
        case Glyph::Replay:
            // The polygon leaves out the lower left quarter, so the ring breaks off at its left
            // side, where the arrow head below covers the end.
            c.Fill(Intersect(Outline(Circle(48, 48, 22), 4),
                             Polygon({{0, 0}, {96, 0}, {96, 96}, {48, 96}, {48, 48}, {0, 48}})),
                   kWhite);
            c.Fill(Polygon({{14, 44}, {34, 44}, {24, 58}}, 1), kWhite);
            c.Fill(Polygon({{42, 36}, {60, 48}, {42, 60}}, 2), kWhite);
            break;
    }
}

// A record: grooves, a label of the stage's orange and a shine that shows it turning.
void DrawDisc(Canvas& c) {
    c.Fill(Translate(Circle(80, 80, 76), 0, 3), WithAlpha(kInk, 0.35f), 5.0f);
    c.Fill(Circle(80, 80, 76), Hex(0x1B1B22));
    // A pale rim: the record must show on the night sky as well as on the day's.
    c.Fill(Outline(Circle(80, 80, 74.5f), 3.0f), Hex(0xE9E4F5));
    // Grooves run from 30 to 70, outside the label's radius of 26.
    for (float r = 30; r < 74; r += 5)
        c.Fill(Outline(Circle(80, 80, r), 0.6f), WithAlpha(Hex(0x5A5A6A), 0.6f));
    // Drawn before the label, which hides the narrow end of this wedge at the centre.
    c.Fill(Intersect(Circle(80, 80, 74), Polygon({{80, 80}, {160, 10}, {160, 40}})), WithAlpha(kWhite, 0.18f),
           3.0f);
    c.Fill(Circle(80, 80, 26), Hex(0xF5A623));
    c.Fill(Circle(80, 80, 20), Hex(0xFFD37A));
    c.Fill(Star(80, 80, 12, 5, 5, 0, 1), Hex(0xE5533D));
    c.Fill(Circle(80, 80, 3), Hex(0x1B1B22));
}

}  // namespace

void MakeStageArt(Output& out) {
    const struct {
        const char* file;
        Glyph glyph;
        unsigned rgb;
    } buttons[] = {
        {"Music/UI/btn_back.png", Glyph::Back, 0x8D6E63},
        {"Music/UI/btn_pause.png", Glyph::Pause, 0x4FA8F0},
        {"Music/UI/btn_play.png", Glyph::Play, 0x5CC45C},
        {"Music/UI/btn_mute_all.png", Glyph::MuteAll, 0x5C7CFA},
        {"Music/UI/btn_unmute_all.png", Glyph::UnmuteAll, 0x5C7CFA},
        {"Music/UI/btn_push_all.png", Glyph::PushAll, 0xF08C2E},
        {"Music/UI/btn_record.png", Glyph::Record, 0x444A5A},
        {"Music/UI/btn_stop.png", Glyph::Stop, 0xE5333D},
        {"Music/UI/btn_replay.png", Glyph::Replay, 0x2EAD6B},
    };
    for (const auto& b : buttons) {
        Canvas c(96, 96);
        Badge(c, Hex(b.rgb));
        // The record button's grey badge gets a white ring so it reads on the night sky too.
        if (b.glyph == Glyph::Record) c.Fill(Outline(Circle(48, 46, 40), 3.0f), kWhite);
        DrawGlyph(c, b.glyph);
        out.Png(b.file, c);
    }
    Canvas disc(160, 160);
    DrawDisc(disc);
    out.Png("Music/UI/disc.png", disc);
}

}  // namespace gen
