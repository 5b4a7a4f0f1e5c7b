#include "ui/ui_base_sample.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace capy {

void UIBaseSample::Awake() {
    anim = GetComponent<eng::Animation>();
}

void UIBaseSample::Start() {
    if (playHideAtStart) Hide();
}

void UIBaseSample::PlayClip(const char* name) {
    // A panel without a player still shows and hides; it just does not fade.
    if (eng::Animation* a = anim.get()) a->Play(name);
}

void UIBaseSample::SetReacting(bool reacting) {
    if (auto* group = GetComponent<eng::CanvasGroup>()) group->SetInteractable(reacting);
}

void UIBaseSample::Show() {
    // Reopened while it fades out: the panel stays.
    CancelInvoke("HideNoDelay");
    SetReacting(true);
    gameObject()->SetActive(true);
    PlayClip("UIFadeIn");
    // Under an inactive parent the panel cannot run routines; onShow is then skipped, not queued.
    if (gameObject()->activeInHierarchy()) StartCoroutine(InvokeWithDelay(onShow, delayTime));
}

void UIBaseSample::Hide() {
    if (!delayHide) {
        gameObject()->SetActive(false);
        return;
    }
    // The player has left this panel: a press meanwhile must not choose again.
    SetReacting(false);
    PlayClip("UIFadeOut");
    // onHide and the switch-off fall due together. Both ride one timed call, event first: the
    // switch-off would stop a routine that carried the event, and a timed call outlives it.
    Invoke(
        "HideNoDelay",
        [this] {
            onHide.Invoke();
            HideNoDelay();
        },
        delayTime);
}

void UIBaseSample::HideNoDelay() {
    CancelInvoke("HideNoDelay");
    SetReacting(true);  // ready for the next Show
    gameObject()->SetActive(false);
}

void UIBaseSample::ShowAndHide() {
    Show();
    Invoke(
        "Hide", [this] { Hide(); }, 2.0f);
}

bool UIBaseSample::IsShowing() const {
    return gameObject()->activeInHierarchy();
}

eng::Routine UIBaseSample::InvokeWithDelay(eng::EventList<>& eventToInvoke, float delay) {
    co_await eng::WaitSeconds(delay);
    eventToInvoke.Invoke();
}

}  // namespace capy
