/*
 * Shows its object on OPPO builds only and turns a button press into one OPPO SDK event.
 */
#include "publishing/more_btn.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "publishing/ad_mgr.h"
#include "publishing/game_entry.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/platform_message.h"

namespace ORN::ADFrame {

bool MoreBtn::ShownOnThisBuild() {
    // The manager is dereferenced only when the channel is not OPPO, and must exist then.
    return PlatformMessage::mChannel() == PlatformMessage::PLATFORM_OPPO ||
           ADMgr::Instance()->Platform == Platform::OppoApk;
}

void MoreBtn::Start() {
    gameObject()->SetActive(ShownOnThisBuild());
    eng::Button* b = GetComponent<eng::Button>();
    if (!b) return;
    // A press may come after this component is gone; the reference then reads absent and nothing
    // happens.
    eng::Ref<MoreBtn> self(this);
    b->onClick.AddListener([self] {
        if (MoreBtn* s = self.get()) s->MoreGameBtnOnClick();
    });
}

void MoreBtn::MoreGameBtnOnClick() {
    if (OPPOSDKComponent* oppo = GameEntry::OPPOSDK().get())
        oppo->OPPOCommon(OPPOSDKComponent::EVENT_MORE);
    else
        eng::Log::Warning("[MoreBtn] 没有 OPPO 的 SDK 组件，无法打开更多游戏");
}

}  // namespace ORN::ADFrame
