/*
 * Links the button on its own object to the ad manager, which is looked up at each press.
 */
#include "publishing/banner_ad_btn.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {

void BannerAdBtn::Start() {
    currentBtn = GetComponent<eng::Button>();
    if (eng::Button* b = currentBtn.get()) b->onClick.AddListener([] { ADMgr::Instance()->ShowBanner(); });
}

}  // namespace ORN::ADFrame
