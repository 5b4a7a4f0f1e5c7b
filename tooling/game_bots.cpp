/*
 * Gives the start, puzzle, lobby and music scenes a bot each, whose report and turn go on the
 * world's AppHooks as two lambdas. Both lambdas of a scene share one bot, so a report speaks of
 * the very bot that took the turns. Without an AppHooks system nothing is installed, and scene
 * registration still goes ahead.
 */
#include "tooling/game_bots.h"

#include <memory>

#include "engine/core/world.h"
#include "game/register_game_scenes.h"
#include "host/game_hooks.h"
#include "tooling/lobby_bot.h"
#include "tooling/music_bot.h"
#include "tooling/solver_bot.h"
#include "tooling/start_bot.h"
#include "tooling/state_hash.h"

namespace capy {

void InstallGameBots(eng::World& world, const GameConfig& options) {
    if (auto* hooks = world.GetSystem<AppHooks>()) {
        auto startBot = std::make_shared<StartBot>();
        hooks->SetSceneHooks(
            kStartSceneIndex, [startBot](eng::World& w) { return startBot->Report(w); },
            [startBot](eng::World& w, AutoplayContext& ctx) { startBot->Step(w, ctx); });
        // --autoplay plays the puzzle with the solver taking every video; --autoplay=free without.
        SolverMode mode = SolverMode::Videos;
        ParseSolverMode(options.solverMode, mode);
        auto solver = std::make_shared<SolverBot>(mode);
        // The autoplay flag is copied into the report's lambda and the solver is held by shared
        // pointer, because both hooks run after this call, when options may be gone.
        hooks->SetSceneHooks(
            kPuzzleSceneIndex,
            [solver, played = options.autoplay](eng::World& w) {
                return SolverRunReport(w, *solver, played);
            },
            [solver](eng::World& w, AutoplayContext& ctx) { solver->Step(w, ctx); });
        auto lobbyBot = std::make_shared<LobbyBot>();
        hooks->SetSceneHooks(
            kLobbySceneIndex, [lobbyBot](eng::World& w) { return lobbyBot->Report(w); },
            [lobbyBot](eng::World& w, AutoplayContext& ctx) { lobbyBot->Step(w, ctx); });
        hooks->stateHash = GameStateHash;
        auto musicBot = std::make_shared<MusicBot>();
        hooks->SetSceneHooks(
            kMusicSceneIndex, [musicBot](eng::World& w) { return musicBot->Report(w); },
            [musicBot](eng::World& w, AutoplayContext& ctx) { musicBot->Step(w, ctx); });
    }
}

void RegisterGameScenesWithBots(eng::World& world, const GameConfig& options) {
    InstallGameBots(world, options);
    RegisterGameScenes(world, options);
}

}  // namespace capy
