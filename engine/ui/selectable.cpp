/*
 * Turns pointer events and interactability into a tint on the target graphic. pressed_ picks the
 * colour during a press, while pressArmed_ outlives the release until TakePress consumes it.
 * Disabling the component clears both.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace eng {

void Selectable::SetInteractable(bool b) {
    interactable_ = b;
    if (!b) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    // The walk starts at the own object, so a CanvasGroup there counts too; disabled groups are
    // skipped.
    for (const GameObject* o = gameObject(); o; o = o->parent()) {
        const CanvasGroup* g = o->GetComponent<CanvasGroup>();
        if (g && g->enabled() && !g->interactable()) return false;
    }
    return true;
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // White undoes the state tint on the graphic being let go.
    if (Graphic* old = targetGraphic_.get(); old && old != g) old->SetStateTint(glm::vec4(1.0f));
    targetGraphic_ = g;
    ApplyTint();
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = pressArmed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    // A press begun while not pressable leaves both false, even if that changes before the
    // release.
    pressed_ = pressArmed_ = IsInteractable();
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

bool Selectable::TakePress() {
    const bool armed = pressArmed_;
    pressArmed_ = false;
    return armed;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    if (!IsInteractable())
        g->SetStateTint(disabledColor);
    else
        g->SetStateTint(pressed_ ? pressedColor : normalColor);
}

}  // namespace eng
