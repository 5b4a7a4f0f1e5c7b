/*
 * Keeps a single application object per world, claimed in Awake and given up in OnDestroy, and has
 * it start the save data before the audio. A missing manager is only warned about.
 */
#include "publishing/game_app.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "progress/data_manager.h"
#include "ui/audio_manager.h"

namespace ORN {

using Single = eng::WorldSingleton<GameApp>;

GameApp* GameApp::Instance() {
    return Single::Get();
}

void GameApp::Awake() {
    if (GameApp* other = Single::Get(); other && other != this) {
        world().Destroy(gameObject());
        return;
    }
    Single::Claim(this, this);
    world().DontDestroyOnLoad(gameObject());
}

void GameApp::Start() {
    // A duplicate never claims the place, so this check keeps it from initialising the save data
    // and audio again.
    if (Single::Get() != this) return;
    if (capy::DataManager* data = capy::DataManager::Instance())
        data->Init();
    else
        eng::Log::Warning("[GameApp] 没有 DataManager，跳过存档初始化");
    if (capy::AudioManager* audio = capy::AudioManager::Instance())
        audio->Init();
    else
        eng::Log::Warning("[GameApp] 没有 AudioManager，跳过音频初始化");
}

void GameApp::OnDestroy() {
    Single::Release(this, this);
}

}  // namespace ORN
