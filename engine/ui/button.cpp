/*
 * Invokes onClick for accepted clicks.
 */
#include "engine/ui/button.h"

namespace eng {

void Button::OnPointerClick(const PointerEventData&) {
    // TakePress() runs first, even when the button isn't interactable.
    if (TakePress() && IsInteractable()) onClick.Invoke();
}

}  // namespace eng
