/*
 * Keeps one application object across scenes and starts the save data before the audio; if either
 * service is missing, a warning is logged and the other still starts.
 */
#include "publishing/game_app.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "progress/data_manager.h"
#include "ui/audio_manager.h"

namespace ORN {

eng::Ref<GameApp> GameApp::instance_;

void GameApp::Awake() {
    if (GameApp* other = instance_.get(); other && other != this) {
        world().Destroy(gameObject());
        return;
    }
    instance_ = this;
    world().DontDestroyOnLoad(gameObject());
}

void GameApp::Start() {
    // A duplicate that Awake turned away must not initialise the services a second time.
    if (instance_.get() != this) return;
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
    // Only the registered object clears the reference, so a duplicate's end leaves the survivor
    // registered.
    if (instance_.get() == this) instance_.reset();
}

}  // namespace ORN
