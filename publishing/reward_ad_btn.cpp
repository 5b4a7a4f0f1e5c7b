#include "publishing/reward_ad_btn.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {

void RewardAdBtn::Start() {
    btn = GetComponent<eng::Button>();
    eng::Button* b = btn.get();
    if (!b || !ADMgr::Instance()->CanShowTreasure()) return;
    eng::Ref<RewardAdBtn> self(this);
    // The listeners are taken when the video is asked for: a video watched to its end pays even when
    // the button's screen has gone by then.
    b->onClick.AddListener([self] {
        if (RewardAdBtn* s = self.get()) ADMgr::Instance()->ShowReward([paid = s->rewardEvent] { paid.Invoke(); });
    });
    bound_ = true;
}

}  // namespace ORN::ADFrame
