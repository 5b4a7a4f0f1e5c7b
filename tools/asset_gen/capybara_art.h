#pragma once
// The lobby's pictures: a portrait of every capybara of the catalogue (told apart by fur colour,
// hat and accessory) with its silhouette for the collection, the draw's boxes and their highlight,
// the reward glow, the lobby buttons, page tabs and pages, and the lobby background.
#include <string>
#include <vector>

#include "tools/asset_gen/output.h"

namespace gen {

// The ids of the portraits drawn, in catalogue order: "capy_01" ... (Capybaras/<id>.png and
// Capybaras/<id>_silhouette.png).
std::vector<std::string> CapybaraIds();
// Draws every lobby picture into `out`; the font must be open (InitFont) for the lettered marks.
void MakeCapybaraArt(Output& out);

}  // namespace gen
