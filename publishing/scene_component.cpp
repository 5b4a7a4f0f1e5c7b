/*
 * Loads a scene in the background behind a cover page. Both overloads record the target in the
 * fields and show the page, then start one shared coroutine that picks number or name by IsID and
 * waits frame by frame.
 */
#include "publishing/scene_component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "publishing/game_entry.h"
#include "publishing/ui_component.h"

namespace ORN {
namespace {

eng::GameObject* LoadingPage() {
    UIComponent* ui = GameEntry::UI().get();
    return ui ? ui->pag_Advise.get() : nullptr;
}

}  // namespace

void SceneComponent::LoadSceneAsync(int id) {
    IsID = true;
    sceneID = id;
    if (eng::GameObject* page = LoadingPage()) page->SetActive(true);
    StartCoroutine(LoadScene());
}

void SceneComponent::LoadSceneAsync(std::string_view name) {
    IsID = false;
    sceneName = std::string(name);
    if (eng::GameObject* page = LoadingPage()) page->SetActive(true);
    StartCoroutine(LoadScene());
}

eng::Routine SceneComponent::LoadScene() {
    // Marked before the load begins, or the object would go with the old scene.
    if (UIComponent* ui = GameEntry::UI().get(); ui && ui->mysdk) world().DontDestroyOnLoad(ui->mysdk.get());
    auto op = IsID ? world().LoadSceneAsync(sceneID) : world().LoadSceneAsync(sceneName);
    // An unknown scene (logged by the world) never loads; the page goes rather than cover the game.
    while (op && !op->isDone) co_await eng::NextFrame();
    // Looked up again, since the page may have gone during the wait.
    if (eng::GameObject* page = LoadingPage()) page->SetActive(false);
}

}  // namespace ORN
