#pragma once
// TreasureWnd: the treasure window, a tapping game. Each press of `open` adds 40 to 59 to the width
// of the bar's fill (`hander`), which drains by 0.15 every frame; a press that finds the fill at 70 %
// of the bar (`slider`) or more asks for a rewarded video instead and hides the whole window; the
// watched video opens the chest: `rewardEvent` fires, and the scene pays. The chest (`treasureGO`,
// else the child "Treasure") shows only while the ad manager may show the treasure; a window
// without a chest stays inert.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace ORN::ADFrame {

class TreasureWnd : public eng::Component {
  public:
    static constexpr float kFillShare = 0.7f;         // of the bar's width: full enough for the video
    static constexpr float kDrainPerFrame = 0.15f;    // canvas units a frame, whatever the frame's length
    static constexpr int kTapMin = 40, kTapMax = 59;  // what one tap adds, both ends included

    eng::Ref<eng::Image> slider;           // the bar's background
    eng::Ref<eng::Image> hander;           // the bar's fill, anchored at the bar's left
    eng::Ref<eng::Button> open;            // the tap button
    eng::Ref<eng::GameObject> treasureGO;  // "宝箱物体"
    float maxWidth = 0.0f;                 // set when first active
    // Fired once per watched video: the chest opens. The listeners bound when the video was asked
    // for run even if the window is gone by the time it ends, so a watched video always pays.
    eng::EventList<> rewardEvent;

    void Start() override;
    void Update() override;
    // What a press of `open` does.
    void OnOpen();

    // The fill's width now (0 without a fill).
    float fillWidth() const;
    // False when the window found no chest and does nothing.
    bool active() const { return live_; }

  private:
    void SetFillWidth(float w);

    bool live_ = false;
};

}  // namespace ORN::ADFrame
