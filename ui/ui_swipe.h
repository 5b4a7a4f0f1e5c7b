#pragma once
// UISwipe: a horizontally paged strip of two pages. Dragging moves the strip by half the pointer's
// horizontal movement; letting go snaps it to the nearer side of where it rested: right of its
// resting place shows the left page (x = +372), anywhere else the right page (x = -372), in 0.5 s.
// The strip needs a picture that takes presses (its pages' backgrounds) to be dragged.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/ui/pointer_input.h"

namespace capy {

class UISwipe : public eng::Component, public eng::IDragHandler, public eng::IEndDragHandler {
  public:
    static constexpr float kPageOffset = 372.0f;  // strip x of the left page (+) and the right page (-)
    static constexpr float kTurnSeconds = 0.5f;

    glm::vec3 initialPosition{0.0f};  // the strip's resting position (local)
    float threshold = 200.0f;         // drag distance a designer may watch; the snap does not depend on it

    // Takes the strip's local position as its resting place.
    void Start() override;
    // Moves the strip by half the pointer's horizontal movement.
    void OnDrag(const eng::PointerEventData& e) override;
    // Snaps to the left page when the strip lies right of its resting place, else to the right page.
    void OnEndDrag(const eng::PointerEventData& e) override;
    // Shows the left page (x = +372).
    void TurnToLeft();
    // Shows the right page (x = -372).
    void TurnToRight();
    // Moves the strip's local position to `target` over `duration` seconds of game time, one blend
    // step a frame, ending exactly on it.
    eng::Routine MoveToPosition(glm::vec3 target, float duration);

    // True while the strip rests on (or moves to) the left page.
    bool showingLeft() const { return initialPosition.x > 0.0f; }

  private:
    void TurnTo(float x);
    eng::RoutineHandle move_;
};

}  // namespace capy
