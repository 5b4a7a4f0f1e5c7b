/*
 * Decides from the inherited ADLimit checks whether banners, natives and the treasure may be
 * shown.
 */
#include "publishing/nomal_ad_limit.h"

namespace ORN::ADFrame {

void NomalADLimit::OnInit(std::shared_ptr<const AdParamScriptObject> adParam,
                          std::shared_ptr<const SelectedDatesScriptObject> selectedDates) {
    ADLimit::OnInit(std::move(adParam), std::move(selectedDates));
    // Both arguments are null after the moves above, so use neither from here on.
    CheckLimitLocalition();
}

bool NomalADLimit::CanShowBanner() {
    if (IsLimitTime()) return false;
    if (IsWorkingTime()) return false;
    return !IsLimitLocation();
}

bool NomalADLimit::CanShowOtherNative() {
    if (IsLimitTime()) return false;
    if (IsWorkingTime()) return false;
    return !IsLimitLocation();
}

bool NomalADLimit::CanShowTreasure() {
    if (!HasTreasure()) return false;
    // Both must hold; this is the rule as the publisher set it.
    if (IsLimitTime() && IsWorkingTime()) return false;
    // With IsLimitTime true and IsWorkingTime false, the location alone decides here, where
    // CanShowBanner would already have refused.
    return !IsLimitLocation();
}

}  // namespace ORN::ADFrame
