#pragma once
// CommonSDKComponent: the one way to the Android side. At creation it makes the hidden receiver
// object "VeloGameObject4Platform" (kept across scene changes, with the CommonSDKHelper that queues
// the answers) and takes the current Android activity; without one, sending does nothing and the
// platform information is empty.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/platform/android_activity.h"
#include "publishing/store_protocol.h"

namespace ORN {

class CommonSDKHelper;

class CommonSDKComponent : public eng::Component {
  public:
    static constexpr const char* kReceiverName = StoreProtocol::kReceiverObject.data();

    eng::Ref<eng::GameObject> m_PlatformObject;                   // the receiver object
    std::shared_ptr<eng::AndroidActivity> m_GameHelperJavaClass;  // the current activity, or none
    eng::Ref<CommonSDKHelper> m_CommonSDKHelper;                  // the receiver component

    void Awake() override { Init(); }
    // Makes the receiver unless one is set, and takes the current activity.
    void Init();
    // Sends message `msgId` with `param` (may be null) to the activity; nothing without one.
    void SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param);
    // The activity's platform information text; "" (and "不存在安卓对象") without an activity.
    std::string GetPlatformInfo();
};

}  // namespace ORN
