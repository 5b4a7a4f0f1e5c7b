#include "game/register_game_scenes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/game_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/autoplay_bot.h"
#include "game/lobby_bot.h"
#include "game/lobby_scene.h"
#include "game/music_bot.h"
#include "game/music_scene.h"
#include "game/platform/platform.h"
#include "game/platform_setup.h"
#include "game/puzzle_scene.h"
#include "game/solver_bot.h"
#include "game/start_bot.h"
#include "game/start_scene.h"
#include "game/start_templates.h"
#include "game/state_hash.h"
#include "game/store_notice.h"
#include "progress/data_manager.h"
#include "progress/power_manager.h"
#include "publishing/ad_mgr.h"
#include "publishing/game_app.h"
#include "puzzle/puzzle_templates.h"
#include "ui/audio_manager.h"
#include "ui/ui_templates.h"

namespace capy {

namespace {

template <class T, class... A>
T* CreateSingleton(eng::World& w, const char* name, A&&... args) {
    if (T* found = w.FindObjectOfType<T>(true)) return found;
    return w.CreateObject(name)->AddComponent<T>(std::forward<A>(args)...);
}

}  // namespace

void RegisterGameScenes(eng::World& world, const AppOptions& options) {
    RegisterUiTemplates();
    RegisterPuzzleTemplates();
    RegisterStartTemplates();

    // The save's level is held to the levels shipped, which only the puzzle knows.
    const int lastLevel = ShippedLevelCount();
    DataManager* data = CreateSingleton<DataManager>(world, "DataManager", lastLevel);
    CreateSingleton<PowerManager>(world, "PowerManager");
    CreateSingleton<AudioManager>(world, "AudioManager");
    // The application object: the daily power refill, then the audio service, before any scene starts.
    CreateSingleton<ORN::GameApp>(world, "GameApp");
    SetUpPlatform(world, options);
    ORN::ADFrame::ADMgr::Instance();
    platform::InstallFallbackAdAdapter();
    // A level past the last plays the last one, and is stored as what is played.
    if (options.levelGiven)
        data->SetCurrentLevel(lastLevel > 0 ? std::min(options.level, lastLevel) : options.level);

    world.RegisterScene(kStartSceneIndex, "Start", BuildStartScene);
    world.RegisterScene(kLobbySceneIndex, "Game", BuildLobbyScene);
    world.RegisterScene(kPuzzleSceneIndex, "Puzzle", BuildPuzzleScene);
    // A share code plays once, the first time the stage opens.
    auto stageOptions =
        std::make_shared<MusicStageOptions>(MusicStageOptions{options.exportWav, options.replayCode, {}});
    // A code pasted on the stage opens the stage again with it.
    stageOptions->replayOnNextOpen = [held = stageOptions.get()](const std::string& code) {
        held->replayCode = code;
    };
    world.RegisterScene(kMusicSceneIndex, "Music", [stageOptions](eng::World& w) {
        BuildMusicScene(w, *stageOptions);
        stageOptions->replayCode.clear();
    });

    if (auto* hooks = world.GetSystem<AppHooks>()) {
        auto startBot = std::make_shared<StartBot>();
        hooks->SetSceneHooks(
            kStartSceneIndex, [startBot](eng::World& w) { return startBot->Report(w); },
            [startBot](eng::World& w, AutoplayContext& ctx) { startBot->Step(w, ctx); });
        // --autoplay plays the puzzle with the solver taking every video; --autoplay=free without.
        SolverMode mode = SolverMode::Videos;
        ParseSolverMode(options.solverMode, mode);
        auto solver = std::make_shared<SolverBot>(mode);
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

    // --scene opens that scene; otherwise a share code the stage, --level the puzzle, and the game the
    // start screens.
    const int first = options.scene.value_or(!options.replayCode.empty() ? kMusicSceneIndex
                                             : options.levelGiven        ? kPuzzleSceneIndex
                                                                         : kStartSceneIndex);
    if (!world.LoadScene(first)) {
        eng::Log::Warning("[Game] scene " + std::to_string(first) + " is not built; opening the lobby");
        world.LoadScene(kLobbySceneIndex);
    }
    ShowStoreNotice(world);
}

}  // namespace capy
