#pragma once
// ClearStoreForFirstStart: what the advice panels do when no consent is stored. A first start clears
// the key-value store of anything an earlier install left. A start that only lost its consent key
// must not cost the player their progress, so the progress records ("GameData", "PlayerData") are
// first copied to the next free "<key>.setaside-<n>" (as the save data keeps records it cannot use),
// and those copies, like any made before, survive the clearing. One warning names every copy.
#include <string>
#include <string_view>
#include <vector>

namespace ORN {

// Clears the store but for its set-aside copies, and commits; answers the copies made now.
// `tag` starts the log line ("[StartAll]").
std::vector<std::string> ClearStoreForFirstStart(std::string_view tag);

}  // namespace ORN
