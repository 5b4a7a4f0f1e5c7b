#pragma once
// The start-up pages' pictures: the notice background, the game's title, the age-rating badges
// (8+, 12+, 16+) and the branding badge of each store the game is published through.
#include "tools/asset_gen/output.h"

namespace gen {

// Draws every start-up picture under "Start/" into `out`; the font must be open (InitFont).
void MakeStartArt(Output& out);

}  // namespace gen
