#pragma once
// EliminatePosition: the component of one slot anchor of the slot bar. Shows the slot's locked
// indicators and its flashing; the board reads its designer lock flag at start-up. A press on a
// locked slot asks the board to unlock one (through a rewarded video).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_input.h"

namespace eng {
class GameObject;
}

namespace capy {

class BrickManager;

class EliminatePosition : public eng::Component, public eng::IPointerDownHandler {
  public:
    eng::Ref<eng::GameObject> addObject;    // shown while locked
    eng::Ref<eng::GameObject> flashObject;  // shown while flashing
    eng::Ref<eng::GameObject> adObject;     // shown while locked (the video offer)
    int positionIndex = 0;
    bool isBlockedInspector = false;  // locked at the start of a level; kept equal to isBlocked
    bool isBlocked = false;
    bool isFlashing = false;
    eng::Ref<BrickManager> brickManager;  // found when the slot first becomes active

    // Finds the board, shows the designer lock state and stops any flashing.
    void Start() override;
    // A press on a locked slot asks the board for an unlock (not while a panel holds the level);
    // open slots ignore presses.
    void OnPointerDown(const eng::PointerEventData& e) override;

    // Locks or unlocks the slot and shows its indicators; a locked slot stops flashing.
    void SetBlockedState(bool blocked);
    // Starts or stops the flashing of the last free slot.
    void SetFlashState(bool shouldFlash);
    int GetPositionIndex() const { return positionIndex; }
    bool IsBlocked() const { return isBlockedInspector; }
};

}  // namespace capy
