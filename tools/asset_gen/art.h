#pragma once
// The game's pictures: tile faces and back, slot frames, buttons, panels, icons, the board floor and
// the screen background. Sizes are chosen for the 720 x 1280 portrait screen.
#include "tools/asset_gen/output.h"

namespace gen {

// How many tile faces MakeArt draws (Bricks/face_01 ... face_NN).
int TileFaceCount();
// Draws every picture into `out`; the font must be open (InitFont) for the lettered faces.
void MakeArt(Output& out);

}  // namespace gen
