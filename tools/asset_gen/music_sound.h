#pragma once
// The music stage's loops: three music sets of nine parts each, one to three loops a part, every
// loop a whole number of bars of its set's tempo and seamless at its ends; and the jingle of the
// stage's special combo. 44100 Hz mono 16-bit, under Music/<set>/ and Music/Sfx/.
#include "tools/asset_gen/output.h"

namespace gen {

void MakeMusicSound(Output& out);

}  // namespace gen
