/*
 * Turns a pointer click into onClick, provided the button is interactable.
 */
#include "engine/ui/button.h"

namespace eng {

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace eng
