#pragma once
// The music stage's loops: three music sets of nine parts each, one to three loops a part, every
// loop a whole number of bars of its set's tempo and seamless at its ends, every loop at one
// loudness; and each set's jingle for the stage's special combo (Music/<set>/celebration), in the
// set's key and tempo at the band's loudness. 44100 Hz mono 16-bit, under Music/<set>/. Beside
// each loop, its note times (<loop>.onsets.json), which the performers dance on.
#include "tools/asset_gen/output.h"

namespace gen {

void MakeMusicSound(Output& out);

}  // namespace gen
