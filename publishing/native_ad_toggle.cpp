/*
 * Listens to the toggle and requests a native advert when it turns on.
 */
#include "publishing/native_ad_toggle.h"

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {

void NativeAdToggle::Start() {
    btn = GetComponent<eng::Toggle>();
    eng::Toggle* t = btn.get();
    if (!t) return;
    eng::Ref<NativeAdToggle> self(this);
    t->onValueChanged.AddListener([self](bool on) {
        NativeAdToggle* s = self.get();
        // The listener also fires for switching off, so the new value must be checked.
        if (s && on) ADMgr::Instance()->ShowNative(s->nativeType);
    });
}

}  // namespace ORN::ADFrame
