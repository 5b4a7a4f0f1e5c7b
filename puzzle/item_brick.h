#pragma once
// ItemBrick: a tool pickup dropped onto the board; tapping it offers a tool for a video.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace capy {

class BrickManager;

class ItemBrick : public eng::Component {
public:
    eng::Ref<BrickManager> brickManager;  // the board that dropped it
};

}  // namespace capy
