/*
 * Joins the registrar that installs the bots and the level lab into the host's hooks.
 */
#include "tooling/installed_game_hooks.h"

#include "tooling/game_bots.h"
#include "tooling/level_lab.h"

namespace capy {

GameHooks InstalledGameHooks() {
    GameHooks hooks;
    hooks.registrar = &RegisterGameScenesWithBots;
    hooks.lab = &RunLab;
    return hooks;
}

}  // namespace capy
