#pragma once
// The music stage's own controls and decoration, shared by every set: round buttons (back, pause,
// resume, mute all, unmute all, give back all, record, stop, replay) and the spinning record disc.
// Under Music/UI/.
#include "tools/asset_gen/output.h"

namespace gen {

void MakeStageArt(Output& out);

}  // namespace gen
