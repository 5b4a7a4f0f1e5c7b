#pragma once
// PrivacyBtn: on a button; a press opens the privacy policy on the Android side (message -2).
#include "engine/core/component.h"

namespace ORN {

class PrivacyBtn : public eng::Component {
  public:
    static constexpr int MSG_OPEN_PRIVACY = -2;

    // Binds the button on this object, if there is one.
    void Start() override;
    void BtnOnClick() { OnClick(); }
    // Sends message -2.
    void OnClick();

    // Message -2 through the entry's CommonSDK (a log line without one).
    static void OpenPolicy();
};

}  // namespace ORN
