#pragma once
// The quick-app (Rpk) adapters of vivo, OPPO and Huawei. A quick-app build needs nothing from its
// platform here: they keep the base behaviour, logging banner and native requests with the next
// unit id and playing no videos.
#include "publishing/ad_sdk.h"

namespace ORN::ADFrame {

class VivoRpkSDK : public ADSDK {};
class OppoRpkSDK : public ADSDK {};
class HuaweiRpkSDK : public ADSDK {};

}  // namespace ORN::ADFrame
