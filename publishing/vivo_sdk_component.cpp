/*
 * Adds the interstitial video slot to answer routing; other events go to the base class.
 */
#include "publishing/vivo_sdk_component.h"

namespace ORN {

ResultCallback* VIVOSDKComponent::SlotFor(int event) {
    switch (event) {
        case EVENT_ADINSERTVIDEO:
            return &ADInsterVideoCallback;
        default:
            return StoreSDKComponent::SlotFor(event);
    }
}

}  // namespace ORN
