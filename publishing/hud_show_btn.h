#pragma once
// HUDShowBtn: turns the button on its object into a question ("要观看视频解锁角色吗"); on consent a
// rewarded video is requested and, once watched, rewardEvent fires.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "ui/hud_message.h"
#include "ui/hud_wnd.h"

namespace capy {

class HUDShowBtn : public eng::Component {
  public:
    eng::EventList<> rewardEvent;  // fired when the video has been watched
    eng::Ref<eng::Button> btn;     // the button on the same object
    eng::Ref<HUDWnd> hudwnd;       // the window shown last

    void Start() override;

    // The question the button asks (built when first active).
    const HUDMessage& message() const { return message_; }

  private:
    HUDMessage message_;
};

}  // namespace capy
