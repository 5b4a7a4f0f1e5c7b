#pragma once
// Toast: a transient message made from the template "Utilities/Toast": it sits at one of nine
// places, drifts upwards for `duration` seconds, fades out over 0.3 s while rising further, then
// destroys itself. Toasts do not know of one another. A toast lets presses through, except a modal
// one (it stands for something the player waits on, such as a video), which takes every press
// until it is gone, fade included, and for kModalAfterSeconds more: a burst of taps that began
// while the player waited ends on nothing, not on the button that lies under the finger.
//
//   capy::Toast::MakeToast({.text = "票券 +400", .pos = capy::ToastPos::CENTER});
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {
class World;
}  // namespace eng

namespace capy {

enum class ToastPos : int32_t {
    CENTER = 0,
    TOP = 1,
    TOP_LEFT = 2,
    LEFT = 3,
    BOTTOM_LEFT = 4,
    BOTTOM = 5,
    BOTTOM_RIGHT = 6,
    RIGHT = 7,
    TOP_RIGHT = 8,
};

// How wide the background is: half the toast's width (SHORT) or all of it (LONG).
enum class ToastLength : int32_t {
    LENGTH_SHORT = 2,
    LENGTH_LONG = 3,
};

struct ToastObj {
    std::string text;
    float duration = 2.0f;  // seconds of upward drift before the 0.3 s fade
    ToastPos pos = ToastPos::BOTTOM;
    ToastLength length = ToastLength::LENGTH_SHORT;
    bool modal = false;  // true: swallows every press while it shows
};

class Toast : public eng::Component {
  public:
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kBgHeight = 80.0f;
    static constexpr float kRise = 100.0f;  // canvas units risen by the drift, and again by the fade
    static constexpr float kModalAfterSeconds = 0.5f;  // a modal toast's hold on presses after its fade

    eng::Ref<eng::Image> toastBg;       // background; its rectangle is resized and moved
    eng::Ref<eng::Text> toastText;      // the message
    eng::Ref<eng::GameObject> blocker;  // full-screen and invisible, on only for a modal toast

    // Creates one toast at the top level and shows it; a missing template is logged, nothing shown.
    static void MakeToast(const ToastObj& toastObj);
    // True while a modal toast of `world` shows or holds on after its fade (it takes every press).
    static bool ModalShowing(const eng::World& world);
    // The offset of a toast of size w x h at `pos` from the centre, canvas units (y up).
    static glm::vec2 OffsetFor(ToastPos pos, float w, float h);

    // Lays out this toast for `toastObj` and starts its drift and fade.
    void Show(const ToastObj& toastObj);
    // Drifts `bgNode` up for `duration` seconds, fades it over 0.3 s, then destroys the toast (a modal
    // one kModalAfterSeconds later).
    eng::Routine FadeOutAndDestroy(float duration, eng::RectTransform* bgNode);
};

}  // namespace capy
