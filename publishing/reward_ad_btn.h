#pragma once
// RewardAdBtn: on a button; a press asks for a rewarded video, and a video watched to the end fires
// rewardEvent. The button is bound only if the ad manager may show the treasure when the object is
// first active; otherwise it stays unbound for its life.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
}

namespace ORN::ADFrame {

class RewardAdBtn : public eng::Component {
  public:
    eng::EventList<> rewardEvent;  // fired once per watched video
    eng::Ref<eng::Button> btn;     // the button on the same object

    void Start() override;
    // Whether the press was bound.
    bool bound() const { return bound_; }

  private:
    bool bound_ = false;
};

}  // namespace ORN::ADFrame
