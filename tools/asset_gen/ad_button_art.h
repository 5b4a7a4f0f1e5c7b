#pragma once
// The lobby's ad-button pictures: the treasure chest and its bar, and the round buttons of the
// welfare video, "more games" and the settings.
#include "tools/asset_gen/output.h"

namespace gen {

// Draws the pictures under "Lobby/" named in ad_button_art.cpp into `out`.
void MakeAdButtonArt(Output& out);

}  // namespace gen
