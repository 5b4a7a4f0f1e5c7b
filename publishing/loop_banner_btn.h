#pragma once
// LoopBannerBtn: on a button; the first press of the run starts the ad manager's banner loop (a
// banner now and every LoopBannerTime seconds); later presses, in any scene, only log. A HuaweiRpkTest
// build shows one banner per press instead.
#include "engine/core/component.h"

namespace ORN::ADFrame {

class LoopBannerBtn : public eng::Component {
  public:
    // The banner loop has been started in this run (cleared with the manager whose loop it is).
    static bool& hasLoop() { return G().hasLoop; }

    void Start() override;
    // What a press does.
    static void OnPress();

  private:
    // The shared values, one block in the world's context (a fresh world starts from these).
    struct Globals {
        bool hasLoop = false;
    };
    static Globals& G();
};

}  // namespace ORN::ADFrame
