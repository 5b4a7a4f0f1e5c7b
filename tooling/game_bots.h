#pragma once
// The autoplay bots and run reports of the game's four scenes, and the state hash of replays, put on
// the world's AppHooks (a world without them gets none):
//
//   capy::InstallGameBots(world, options);   // before the game's scenes are registered
#include "host/game_config.h"

namespace eng {
class World;
}

namespace capy {

void InstallGameBots(eng::World& world, const GameConfig& options);

// The game's registrar with the bots installed first: the registrar the host is given.
void RegisterGameScenesWithBots(eng::World& world, const GameConfig& options);

}  // namespace capy
