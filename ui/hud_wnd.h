#pragma once
// HUDWnd: one dialog window: title, text, up to three buttons (close, confirm, cancel), the caller's
// callbacks, and a fade-out of its group opacity by fadeSpeed x 0.01 per frame. Windows are reused
// by HUDMgr and never destroyed; they are deactivated after their fade-out.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui/hud_message.h"

namespace capy {

class HUDWnd : public eng::Component {
  public:
    static constexpr float kSelfCloseDelay = 1.5f;  // seconds a window without buttons stays
    static constexpr float kHiddenAlpha = 0.1f;     // the fade ends at or below this opacity

    float fadeSpeed = 5.0f;  // opacity falls by fadeSpeed x 0.01 per frame (5: 18 frames)
    bool isFading = false;   // true while the fade-out runs

    eng::Ref<eng::Text> titleText, contentText, confirmText, cancelText;
    eng::Ref<eng::Button> closeBtn, confirmBtn, cancleBtn;

    std::function<void()> showAction, confirmAction, cancelAction, hideAction;
    capy::Scale scale = capy::Scale::Middle;
    bool closeEnable = true;

    // The window's group-opacity control, looked up the first time it is needed; may be null.
    eng::CanvasGroup* ThisGroup();

    // Wires the buttons, once.
    void Awake() override;

    // Fills the window from `m` and makes it visible (on top of its siblings).
    void ShowWnd(const HUDMessage& m);
    // Starts the fade-out; ignored when closeEnable is false, the window is hidden or already fading.
    void CloseWnd();
    // The fade-out, one step per frame; runs hideAction, then deactivates the window a frame later.
    eng::Routine OnHideAnimation();

  private:
    bool FadeRunning() const;

    eng::Ref<eng::CanvasGroup> thisGroup_;
    bool groupLooked_ = false;
    eng::RoutineHandle fade_;
};

}  // namespace capy
