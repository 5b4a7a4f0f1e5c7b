#pragma once
// Brick: the component of one tile. It carries the tile's type code and the interaction flags the
// slot bar relies on; presses, physics and face turning join it with the tile object itself.
#include <string>

#include "engine/core/component.h"
#include "engine/core/templates.h"

namespace capy {

class Brick : public eng::Component {
public:
    std::string index;                         // type code such as "001"; tiles match when equal as text
    eng::TemplateBuilder eliminateEffectTemplate;  // the elimination effect; may be empty
    bool isClickable = true;
    bool isMoving = false;
    bool isAnimationPlaying = false;

    // The type code.
    const std::string& GetIndex() const { return index; }
    void SetMovingState(bool state) { isMoving = state; }
    // Clickable and not moving.
    bool IsInteractable() const { return isClickable && !isMoving; }
    // Takes the tile out of play once the board has accepted it.
    void DisableInteraction();
    // Shows the elimination effect 2 units above the tile for 1 second; the tile itself stays.
    void PlayEliminateAnimation();
};

}  // namespace capy
