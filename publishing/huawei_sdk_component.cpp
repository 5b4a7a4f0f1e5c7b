/*
 * Resolves Huawei's interstitial-video and log-in answers to their callback slots, leaving other
 * event numbers to the base class.
 */
#include "publishing/huawei_sdk_component.h"

namespace ORN {

ResultCallback* HUAWEISDKComponent::SlotFor(int event) {
    switch (event) {
        case EVENT_ADINSERTVIDEO:
            return &ADInsterVideoCallback;
        case EVENT_HWLOGIN:
            return &HWLoginCallback;
        default:
            return StoreSDKComponent::SlotFor(event);
    }
}

}  // namespace ORN
