/*
 * Binds a button to a static press handler that starts the banner loop only while a flag shared by
 * all instances is unset.
 */
#include "publishing/loop_banner_btn.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {

LoopBannerBtn::Globals& LoopBannerBtn::G() {
    return eng::World::Current().context().Get<Globals>();
}

void LoopBannerBtn::Start() {
    // The listener captures nothing, so it does not depend on this component still existing when
    // pressed.
    if (eng::Button* b = GetComponent<eng::Button>()) b->onClick.AddListener([] { OnPress(); });
}

void LoopBannerBtn::OnPress() {
    ADMgr* ads = ADMgr::Instance();
    if (ads->Platform == Platform::HuaweiRpkTest) {
        ads->ShowBanner();
        return;
    }
    if (hasLoop()) {
        eng::Log::Info("已经启动Loop Banner了");
        return;
    }
    ads->LoopBanner();
    hasLoop() = true;
}

}  // namespace ORN::ADFrame
