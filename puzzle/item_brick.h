#pragma once
// ItemBrick: a tool pickup dropped onto the board; tapping it offers a tool for a video.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_input.h"

namespace capy {

class BrickManager;

class ItemBrick : public eng::Component, public eng::IPointerDownHandler {
  public:
    eng::Ref<BrickManager> brickManager;  // the board that dropped it

    // Remembers the board that dropped this pickup.
    void Initialize(BrickManager* board);
    // A press hands the pickup to its board, which opens the tool offer (not while a panel holds the level).
    void OnPointerDown(const eng::PointerEventData& e) override;
};

}  // namespace capy
