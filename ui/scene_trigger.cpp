#include "ui/scene_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/image.h"

namespace capy {

void SceneTrigger::GotoTargetScene(int sceneIndex) {
    StartCoroutine(LoadScene(sceneIndex));
}

void SceneTrigger::GotoTargetSceneTwoWithVersion(int version) {
    currentVersionIndex = version;
    eng::Prefs::SetInt(kVersionKey, version);
    StartCoroutine(LoadScene(kMusicStageScene));
}

eng::Routine SceneTrigger::LoadScene(int sceneIndex) {
    // A second load queued behind a held one would never progress, and would hold every later load.
    if (loading_) {
        eng::Log::Warning("[SceneTrigger] 场景正在加载中，忽略场景 " + std::to_string(sceneIndex));
        co_return;
    }
    std::shared_ptr<eng::AsyncOperation> op = world().LoadSceneAsync(sceneIndex);
    if (!op) co_return;  // an unknown scene; the engine has logged it
    loading_ = true;
    op->allowSceneActivation = false;
    if (eng::GameObject* view = loadingView.get()) view->SetActive(true);
    while (!op->isDone) {
        if (eng::Image* fill = progressFill.get()) fill->SetFillAmount(op->progress);
        if (op->progress >= 0.9f && !op->allowSceneActivation) {
            co_await eng::WaitSecondsRealtime(kHoldSeconds);
            op->allowSceneActivation = true;
        }
        co_await eng::NextFrame();
    }
    loading_ = false;
}

}  // namespace capy
