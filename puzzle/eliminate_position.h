#pragma once
// EliminatePosition: the component of one slot anchor of the slot bar. Shows the slot's locked
// indicators and its flashing; the board reads its designer lock flag at start-up.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class GameObject;
}

namespace capy {

class EliminatePosition : public eng::Component {
public:
    eng::Ref<eng::GameObject> addObject;    // shown while locked
    eng::Ref<eng::GameObject> flashObject;  // shown while flashing
    eng::Ref<eng::GameObject> adObject;     // shown while locked (the video offer)
    int positionIndex = 0;
    bool isBlockedInspector = false;  // locked at the start of a level; kept equal to isBlocked
    bool isBlocked = false;
    bool isFlashing = false;

    // Locks or unlocks the slot and shows its indicators; a locked slot stops flashing.
    void SetBlockedState(bool blocked);
    // Starts or stops the flashing of the last free slot.
    void SetFlashState(bool shouldFlash);
    int GetPositionIndex() const { return positionIndex; }
    bool IsBlocked() const { return isBlockedInspector; }
};

}  // namespace capy
