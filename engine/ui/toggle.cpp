/*
 * Flips a stored flag on a click and copies it to the mark graphic's enabled state.
 */
#include "engine/ui/toggle.h"

namespace eng {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowMark();
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    ShowMark();
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowMark();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    // TakePress runs first, so the press is used up even when the toggle is not pressable.
    if (TakePress() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic_.get()) g->SetEnabled(isOn_);
}

}  // namespace eng
