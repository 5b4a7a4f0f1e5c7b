/*
 * Binds the button at start so that each press requests a native advert.
 */
#include "publishing/native_ad_btn.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {

void NativeAdBtn::Start() {
    currentBtn = GetComponent<eng::Button>();
    eng::Button* b = currentBtn.get();
    if (!b) return;
    eng::Ref<NativeAdBtn> self(this);
    b->onClick.AddListener([self] {
        // nativeType is read at press time, so later changes take effect.
        if (NativeAdBtn* s = self.get()) ADMgr::Instance()->ShowNative(s->nativeType);
    });
}

}  // namespace ORN::ADFrame
