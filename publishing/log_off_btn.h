#pragma once
// LogOffBtn: the account log-off button of Huawei builds. It shows itself only on the Huawei channel
// or when the configured platform is HuaweiApk or HuaweiRpk; a press asks in a dialog, and
// confirming clears every saved value of the game and ends the application.
#include "engine/core/component.h"

namespace ORN {

class LogOffBtn : public eng::Component {
  public:
    // Shows or hides this object by the build, and binds its button.
    void Start() override;
    // Opens the "是否注销" dialog.
    void BtnOnClick();
    void OnClick() { BtnOnClick(); }

    // Whether this build shows the button.
    static bool ShownOnThisBuild();
    // What confirming does: the whole store cleared and committed, then the application ends.
    static void LogOff();
};

}  // namespace ORN
