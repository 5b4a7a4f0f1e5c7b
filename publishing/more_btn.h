#pragma once
// MoreBtn: the "more games" button of OPPO builds. It shows itself only on the OPPO channel or when
// the configured platform is OppoApk; a press sends OPPO's EVENT_MORE (message 112).
#include "engine/core/component.h"

namespace ORN::ADFrame {

class MoreBtn : public eng::Component {
  public:
    // Shows or hides this object by the build, and binds its button (if any).
    void Start() override;
    void MoreGameBtnOnClick();

    // Whether this build shows the button.
    static bool ShownOnThisBuild();
};

}  // namespace ORN::ADFrame
