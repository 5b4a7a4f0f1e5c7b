#pragma once
// DragHandler: the interface item that carries one music object onto the stage. This holds what the
// performers read and write (the object's id and whether it is in use on a performer); dragging,
// icons and locking come with the stage's item behaviour.
#include <string>

#include "engine/core/component.h"

namespace capy {

class DragHandler : public eng::Component {
  public:
    std::string id;           // 公共参数: the music object carried; "20" is the dark-mode item
    bool isSelected = false;  // in use on a performer: not draggable until given back
};

}  // namespace capy
