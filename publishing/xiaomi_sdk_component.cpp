/*
 * Routes log-in answers to HWLoginCallback and leaves every other event to the base class.
 */
#include "publishing/xiaomi_sdk_component.h"

namespace ORN {

ResultCallback* XiaoMiSDKComponent::SlotFor(int event) {
    switch (event) {
        case EVENT_OYLOGIN:
            return &HWLoginCallback;
        default:
            return StoreSDKComponent::SlotFor(event);
    }
}

}  // namespace ORN
