#pragma once
// The capybara performer and the instruments and props it carries, drawn into the generator's
// canvas. A performer picture is 256 x 256: the capybara stands facing right, feet near the bottom
// edge, and holds its prop in front of its body.
#include "tools/asset_gen/canvas.h"

namespace gen {

// The instruments and props of the music objects.
enum class Prop {
    None,
    Drum,      // a bass drum and beater
    Taiko,     // a festival barrel drum and stick
    Snare,     // a snare drum and two sticks
    HandDrum,  // a small tight drum held up
    Maracas,
    Cymbal,   // a ride cymbal on a short stand
    Bass,     // an electric bass guitar
    Upright,  // a small upright bass
    Keys,     // a keyboard held like a tray
    Zither,   // a long zither across the arms
    Accordion,
    Pipes,  // a mouth organ of bamboo pipes
    Trumpet,
    Flute,
    Mic,
    Handbell,
    Record,  // a spinning record
    Gong,
    Moon,  // the dark-mode item
};

// What a set dresses its performers in.
enum class Hat { None, Yuzu, Beret, Towel };

struct CapyStyle {
    Hat hat = Hat::None;
    Color accent;    // the set's colour (bow tie, glow, badges)
    Color propTint;  // the main colour of the instruments
};

// The whole performer: capybara, its hat, and the prop in its paws (None: arms resting).
void DrawPerformer(Canvas& c, Prop prop, const CapyStyle& style);
// The prop alone, centred at (cx, cy) and scaled by `s` (1 = the size the performer holds).
void DrawProp(Canvas& c, Prop prop, float cx, float cy, float s, const CapyStyle& style);

}  // namespace gen
