#include "game/register_game_scenes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "game/lobby_scene.h"
#include "game/music_scene.h"
#include "game/platform/platform.h"
#include "game/platform_setup.h"
#include "game/puzzle_scene.h"
#include "game/start_scene.h"
#include "game/start_templates.h"
#include "game/store_notice.h"
#include "progress/data_manager.h"
#include "progress/main_ui.h"
#include "progress/power_manager.h"
#include "publishing/ad_mgr.h"
#include "publishing/game_app.h"
#include "puzzle/game_center.h"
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

void RegisterGameScenes(eng::World& world, const GameConfig& options) {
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
    auto stageOptions = std::make_shared<MusicStageOptions>(
        MusicStageOptions{options.exportWav, options.replayCode, {}, options.headless});
    // A code pasted on the stage opens the stage again with it.
    stageOptions->replayOnNextOpen = [held = stageOptions.get()](const std::string& code) {
        held->replayCode = code;
    };
    world.RegisterScene(kMusicSceneIndex, "Music", [stageOptions](eng::World& w) {
        BuildMusicScene(w, *stageOptions);
        stageOptions->replayCode.clear();
    });
    // A switch to a scene (a second or so of the old one) reads ahead what the new one's first
    // frames need most: the full-screen pictures, whose decoding would hold up the first drawing,
    // and the music the scene starts.
    world.SetScenePreparation(kLobbySceneIndex, [](eng::World&) {
        return std::vector<std::function<void()>>{
            [] { eng::Resources::Load<eng::Sprite>("Lobby/background"); },
            [] { AudioManager::PrepareBGM(MainUI::kMusic); }};
    });
    world.SetScenePreparation(kPuzzleSceneIndex, [](eng::World&) {
        return std::vector<std::function<void()>>{[] { eng::Resources::Load<eng::Sprite>("UI/background"); },
                                                  [] { AudioManager::PrepareBGM(GameCenter::kLevelMusic); }};
    });
    world.SetScenePreparation(kMusicSceneIndex,
                              [stageOptions](eng::World& w) { return PrepareMusicScene(w, *stageOptions); });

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
