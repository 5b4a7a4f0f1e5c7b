/*
 * Each limit that is switched on and applies deactivates the object; nothing here activates it
 * again.
 */
#include "publishing/limit_object.h"

#include "engine/core/game_object.h"
#include "publishing/ad_limit.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {

void LimitObject::Start() {
    eng::GameObject* self = gameObject();
    if (useLocationLimit && ADLimit::IsLimitLocation()) self->SetActive(false);
    if (useWorkingTimeLimit && ADLimit::IsWorkingTime()) self->SetActive(false);
    // Tested before the date checks below, so without a strategy the && skips their calls
    // altogether.
    const bool strategy = static_cast<bool>(ADMgr::CurLimit());
    if (useTimeLimit && strategy && ADLimit::IsLimitTime()) self->SetActive(false);
    if (useTreasureLimit && strategy && ADLimit::IsLimitOver_treasure()) self->SetActive(false);
}

}  // namespace ORN::ADFrame
