#pragma once
// NomalADLimit: the normal limits. Banners and periodic natives are withheld until limitTime, during
// working time, and (with location blocking on) in a blocked place or while the location is
// unknown. The treasure needs the treasure switch, is withheld only when the date limit and the
// working time both hold, and in a blocked place; it does not consult limitTime_treasure. Starting
// it starts the run's IP-location lookup.
#include "publishing/ad_limit.h"

namespace ORN::ADFrame {

class NomalADLimit : public ADLimit {
  public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
    void OnInit(std::shared_ptr<const AdParamScriptObject> adParam,
                std::shared_ptr<const SelectedDatesScriptObject> selectedDates) override;
};

}  // namespace ORN::ADFrame
