#pragma once
// The music stage's pictures, per music set: a capybara performer for every music object (carrying
// that object's instrument or prop) and the empty one, the hover highlight, the free and in-use icons
// of the items, and the stage's background, item tray and title plate; shared by all sets: the tip
// menu's buttons, the dark background and the combo's burst of light. Under Music/<set>/ and Music/UI/.
#include "tools/asset_gen/output.h"

namespace gen {

void MakeMusicArt(Output& out);

}  // namespace gen
