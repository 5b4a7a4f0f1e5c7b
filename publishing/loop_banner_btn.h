#pragma once
// LoopBannerBtn: on a button; the first press of the run starts the ad manager's banner loop (a
// banner now and every LoopBannerTime seconds); later presses, in any scene, only log. A HuaweiRpkTest
// build shows one banner per press instead.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ORN::ADFrame {

class ADMgr;

class LoopBannerBtn : public eng::Component {
  public:
    // The banner loop has been started in this run.
    static inline bool hasLoop = false;

    void Start() override;
    // What a press does.
    static void OnPress();

  private:
    // The manager whose loop runs: the loop ends with it, and so does the run as far as hasLoop goes
    // (a fresh world starts with no loop).
    static inline eng::Ref<ADMgr> loopManager_;
};

}  // namespace ORN::ADFrame
