#pragma once
// The game as this build links it, for the host: the registrar with its bots, and the level lab.
//
//   capy::GameHost host(options, capy::HostMode::Headless, capy::InstalledGameHooks());
#include "host/game_hooks.h"

namespace capy {

GameHooks InstalledGameHooks();

}  // namespace capy
