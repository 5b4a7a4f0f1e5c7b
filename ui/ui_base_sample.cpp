#include "ui/ui_base_sample.h"

#include "engine/core/game_object.h"

namespace capy {

void UIBaseSample::Show() {
    gameObject()->SetActive(true);
    StartCoroutine(InvokeWithDelay(onShow, delayTime));
}

void UIBaseSample::Hide() {
    if (!delayHide) {
        gameObject()->SetActive(false);
        return;
    }
    // One timed call for both, so the hide event cannot be lost to the switch-off stopping a routine.
    Invoke("HideNoDelay", [this] {
        onHide.Invoke();
        HideNoDelay();
    }, delayTime);
}

void UIBaseSample::HideNoDelay() { gameObject()->SetActive(false); }

void UIBaseSample::ShowAndHide() {
    Show();
    Invoke("Hide", [this] { Hide(); }, 2.0f);
}

bool UIBaseSample::IsShowing() const { return gameObject()->activeInHierarchy(); }

eng::Routine UIBaseSample::InvokeWithDelay(eng::EventList<>& eventToInvoke, float delay) {
    co_await eng::WaitSeconds(delay);
    eventToInvoke.Invoke();
}

}  // namespace capy
