#pragma once
// Toggle: an on/off switch flipped by a click while pressable; its `graphic` (the check mark) is
// shown exactly while it is on.
#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace eng {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Fired with the new value when it changes through a click or SetIsOn.
    EventList<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changing the value fires onValueChanged; setting the same value fires nothing.
    void SetIsOn(bool on);
    // For restoring saved state without running the listeners.
    void SetIsOnWithoutNotify(bool on);

    // The check mark graphic, enabled while on (none: nothing shown).
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);

    void Awake() override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    void ShowMark();

    Ref<Graphic> graphic_;
    bool isOn_ = false;
};

}  // namespace eng
