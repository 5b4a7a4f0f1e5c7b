#pragma once
// UIBaseSample: the base panel. Visible exactly while its scene object is active. Show switches it on,
// plays "UIFadeIn" and fires onShow after delayTime; Hide switches it off at once, or (delayHide)
// plays "UIFadeOut" and switches off after delayTime, firing onHide then. A closing panel still
// takes the presses its backdrop catches, but its buttons no longer react; Show during the fade-out
// keeps the panel.
#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"

namespace capy {

class UIBaseSample : public eng::Component {
  public:
    eng::Ref<eng::Animation> anim;  // the player on the same object, taken at creation
    bool delayHide = false;         // false: Hide switches off at once; true: fades out first
    float delayTime = 0.5f;         // seconds before onShow / onHide fire, and length of the fade-out
    bool playHideAtStart = false;   // hides itself (through Hide) when first active
    eng::EventList<> onShow;        // fired delayTime seconds after Show
    eng::EventList<> onHide;        // fired delayTime seconds after a delayed Hide

    void Awake() override;
    void Start() override;

    // Switches the panel on, plays the fade-in and schedules onShow.
    void Show();
    // Switches the panel off (at once, or after the fade-out when delayHide is set).
    void Hide();
    // Switches the panel off at once; fires nothing.
    void HideNoDelay();
    // Show, then Hide 2 seconds of game time later.
    void ShowAndHide();
    // True while the panel's scene object is active in the hierarchy.
    bool IsShowing() const;

    // Waits `delay` seconds of game time, then fires `eventToInvoke` once.
    eng::Routine InvokeWithDelay(eng::EventList<>& eventToInvoke, float delay);

  private:
    void PlayClip(const char* name);
    // Lets the panel's buttons react, or not (through its CanvasGroup, when it has one).
    void SetReacting(bool reacting);
};

}  // namespace capy
