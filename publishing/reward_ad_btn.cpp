/*
 * Turns a button press into a rewarded-video request whose callback fires rewardEvent.
 */
#include "publishing/reward_ad_btn.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {

void RewardAdBtn::Start() {
    btn = GetComponent<eng::Button>();
    eng::Button* b = btn.get();
    // Asked once: a later change of the answer neither binds nor unbinds the button.
    if (!b || !ADMgr::Instance()->CanShowTreasure()) return;
    // The callbacks may run after this component is gone, so they hold a Ref and test it before
    // firing.
    eng::Ref<RewardAdBtn> self(this);
    b->onClick.AddListener([self] {
        ADMgr::Instance()->ShowReward([self] {
            if (RewardAdBtn* s = self.get()) s->rewardEvent.Invoke();
        });
    });
    bound_ = true;
}

}  // namespace ORN::ADFrame
