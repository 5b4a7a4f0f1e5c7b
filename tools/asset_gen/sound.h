#pragma once
// The game's sounds, synthesised: two music loops and the short effects, 44100 Hz mono 16-bit.
#include "tools/asset_gen/output.h"

namespace gen {

constexpr int kSampleRate = 44100;

// Writes every clip under Audio/ in `out` (names are the clip names the game plays).
void MakeSound(Output& out);

}  // namespace gen
