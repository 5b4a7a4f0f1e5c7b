#pragma once
// The tool pickup's picture: the top face of the gift tile that falls onto the board.
#include "tools/asset_gen/output.h"

namespace gen {

// Draws "Bricks/pickup.png" (256 x 256, the size of a tile face) into `out`.
void MakePickupArt(Output& out);

}  // namespace gen
