#include "ui/hud_wnd.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace capy {

eng::CanvasGroup* HUDWnd::ThisGroup() {
    if (!groupLooked_) {
        groupLooked_ = true;
        thisGroup_ = GetComponent<eng::CanvasGroup>();
    }
    return thisGroup_.get();
}

void HUDWnd::Awake() {
    if (eng::Button* b = closeBtn.get()) b->onClick.AddListener([this] { CloseWnd(); }, this);
    if (eng::Button* b = confirmBtn.get())
        b->onClick.AddListener(
            [this] {
                CloseWnd();
                if (confirmAction) confirmAction();
            },
            this);
    if (eng::Button* b = cancleBtn.get())
        b->onClick.AddListener(
            [this] {
                CloseWnd();
                if (cancelAction) cancelAction();
            },
            this);
}

bool HUDWnd::FadeRunning() const {
    return fade_ && !world().RoutineFinished(fade_.id);
}

void HUDWnd::ShowWnd(const HUDMessage& m) {
    // A reused window drops what its previous dialog had pending: the self-close of a dialog without
    // buttons, or a fade-out still running, would otherwise close this newer dialog by itself.
    CancelInvoke("CloseWnd");
    if (FadeRunning()) StopCoroutine(fade_);
    fade_ = {};
    isFading = false;

    if (eng::Text* t = titleText.get()) t->SetText(m.Title);
    if (eng::Text* t = contentText.get()) t->SetText(m.Content);
    if (eng::Text* t = confirmText.get()) t->SetText(m.ConfirmText);
    if (eng::Text* t = cancelText.get()) t->SetText(m.CancelText);

    for (eng::Button* b : {closeBtn.get(), confirmBtn.get(), cancleBtn.get()})
        if (b) b->gameObject()->SetActive(m.BtnShow);
    if (eng::Button* b = closeBtn.get()) b->SetInteractable(m.CloseBtnEnable);

    showAction = m.ShowAction;
    confirmAction = m.ConfirmAction;
    cancelAction = m.CancelAction;
    hideAction = m.HideAction;
    scale = m.Scale;
    closeEnable = m.CloseEnable;

    gameObject()->SetAsLastSibling();
    const float s = static_cast<float>(static_cast<int32_t>(scale)) * 0.5f;
    transform().SetLocalScale({s, s, s});
    if (eng::CanvasGroup* g = ThisGroup()) {
        g->SetAlpha(1.0f);
        g->SetInteractable(true);
    }

    gameObject()->SetActive(true);
    if (showAction) showAction();
    if (!m.BtnShow)
        Invoke(
            "CloseWnd", [this] { CloseWnd(); }, kSelfCloseDelay);
}

void HUDWnd::CloseWnd() {
    if (!closeEnable) return;
    // A hidden window has nothing to fade; a second request while fading (the cancel button closes
    // and its callback may close again) must not run hideAction twice.
    if (!gameObject()->activeInHierarchy() || FadeRunning()) return;
    // The player has answered: while the window fades its backdrop still takes presses, but a
    // second tap on a button must not run its action again.
    if (eng::CanvasGroup* g = ThisGroup()) g->SetInteractable(false);
    fade_ = StartCoroutine(OnHideAnimation());
}

eng::Routine HUDWnd::OnHideAnimation() {
    eng::CanvasGroup* group = ThisGroup();
    if (!group) {
        gameObject()->SetActive(false);
        co_return;
    }
    // Float steps of 0.05 land a hair above 0.1 after 18 of them; the tolerance keeps the fade at
    // the 18 frames its speed promises.
    constexpr float kTolerance = 1e-4f;
    if (!(fadeSpeed > 0.0f)) {
        eng::Log::Warning("HUDWnd: fadeSpeed " + std::to_string(fadeSpeed) + " 无效，改用 5");
        fadeSpeed = 5.0f;
    }
    const float step = fadeSpeed * 0.01f;
    isFading = true;
    group->SetAlpha(group->alpha() - step);
    co_await eng::NextFrame();
    while (group->alpha() > kHiddenAlpha + kTolerance) {
        group->SetAlpha(group->alpha() - step);
        co_await eng::NextFrame();
    }
    if (hideAction) hideAction();
    isFading = false;
    co_await eng::WaitUntil([this] { return !isFading; });
    gameObject()->SetActive(false);
}

}  // namespace capy
