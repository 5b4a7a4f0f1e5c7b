#pragma once
// The game's entry point into the host (the registrar of tooling/installed_game_hooks.h calls it):
//
//   capy::RegisterGameScenes(world, options);
//
// registers scene 0 "Start" (the notices and consent), scene 1 "Game" (the lobby), scene 2 "Music"
// (the music stage) and scene 3 "Puzzle", creates the singletons that survive scene changes (DataManager,
// PowerManager, AudioManager, GameApp, ADMgr, and on desktop the video adapter DesktopVideoSDK), stores
// --level N in the save data when it was given, loads the first scene (--scene N; else the music stage with
// --replay-code, the puzzle with --level, else the start scene). The scenes' bots and run reports
// are tooling's (tooling/game_bots.h).
#include "host/game_config.h"

namespace eng {
class World;
}

namespace capy {

inline constexpr int kStartSceneIndex = 0;
inline constexpr int kLobbySceneIndex = 1;
inline constexpr int kMusicSceneIndex = 2;
inline constexpr int kPuzzleSceneIndex = 3;

void RegisterGameScenes(eng::World& world, const GameConfig& options);

}  // namespace capy
