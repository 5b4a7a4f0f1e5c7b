#pragma once
// Selectable: what buttons and toggles share: whether they can be pressed, and the tint of their
// target graphic for the normal, pressed and not-pressable states.
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"

namespace eng {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Pressable or not (the own flag only).
    bool interactable() const { return interactable_; }
    void SetInteractable(bool b);
    // Pressable now: own flag, enabled and active, and every canvas group above lets it react.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    // The graphic that shows the state; the Graphic on the same object unless set.
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);

    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Awake() override;
    void Update() override { ApplyTint(); }
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    // True once for a press that began on this selectable while it was pressable; a click calls it
    // so that a press begun elsewhere, or while a panel closed, never counts.
    bool TakePress();
    // Puts the colour of the current state on the target graphic (also each frame, as groups above
    // may change without telling).
    void ApplyTint();

private:
    Ref<Graphic> targetGraphic_;
    bool interactable_ = true;
    bool pressed_ = false;
    bool pressArmed_ = false;  // the current press began here while pressable; cleared by a click
};

}  // namespace eng
