#pragma once
// UIBaseSample: the base panel. Visible exactly while its scene object is active; Show switches it on
// and fires onShow after delayTime, Hide switches it off at once or after a fade of delayTime.
// The fade clips need the animation player, which this panel does not drive yet.
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace capy {

class UIBaseSample : public eng::Component {
public:
    bool delayHide = false;   // false: Hide switches off at once; true: after delayTime
    float delayTime = 0.5f;   // seconds before onShow / onHide fire, and length of the fade-out
    eng::EventList<> onShow;  // fired delayTime seconds after Show
    eng::EventList<> onHide;  // fired delayTime seconds after a delayed Hide

    // Switches the panel on and schedules onShow.
    void Show();
    // Switches the panel off (at once, or after delayTime when delayHide is set).
    void Hide();
    // Switches the panel off at once; fires nothing.
    void HideNoDelay();
    // Show, then Hide 2 seconds of game time later.
    void ShowAndHide();
    // True while the panel's scene object is active in the hierarchy.
    bool IsShowing() const;

    // Waits `delay` seconds of game time, then fires `eventToInvoke` once.
    eng::Routine InvokeWithDelay(eng::EventList<>& eventToInvoke, float delay);
};

}  // namespace capy
