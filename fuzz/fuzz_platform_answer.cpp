// Any bytes as answers of the Android side: split at newlines into up to eight answers, delivered
// through the platform inbox and pumped into the store components, and read as platform information,
// a remote switch file and a store simulator script. Nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "game/platform_setup.h"
#include "publishing/common_sdk_component.h"
#include "publishing/common_sdk_helper.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/ohayoo_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/platform_message.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"

namespace {

int gCalls = 0;

eng::World& FuzzWorld() {
    static eng::World* world = [] {
        eng::Log::SetQuiet(true);
        auto* w = new eng::World();  // lives for the whole run
        capy::BuildGameEntry(*w);
        const auto count = [](int) { ++gCalls; };
        for (ORN::StoreSDKComponent* s :
             {static_cast<ORN::StoreSDKComponent*>(ORN::GameEntry::OPPOSDK.get()),
              static_cast<ORN::StoreSDKComponent*>(ORN::GameEntry::VIVOSDK.get()),
              static_cast<ORN::StoreSDKComponent*>(ORN::GameEntry::HUAWEISDK.get()),
              static_cast<ORN::StoreSDKComponent*>(ORN::GameEntry::OhayooSDK.get()),
              static_cast<ORN::StoreSDKComponent*>(ORN::GameEntry::XiaoMiSDK.get())}) {
            s->ADInitCallback = s->GameCenterCallback = s->ADVideoCallback = s->ADInsterVideoCallback = count;
        }
        ORN::GameEntry::HUAWEISDK->HWLoginCallback = count;
        ORN::GameEntry::OhayooSDK->HWLoginCallback = count;
        ORN::GameEntry::XiaoMiSDK->HWLoginCallback = count;
        w->Tick(1.0f / 60.0f);
        return w;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::World& world = FuzzWorld();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto& inbox = *eng::PlatformBridge::Of(world).inbox();
    size_t start = 0;
    for (int n = 0; n < 8 && start <= text.size(); ++n) {
        const size_t end = std::min(text.find('\n', start), text.size());
        inbox.Deliver(ORN::CommonSDKComponent::kReceiverName, ORN::CommonSDKHelper::kMethodName,
                      std::string(text.substr(start, end - start)));
        start = end + 1;
    }
    world.Tick(1.0f / 60.0f);  // delivered
    world.Tick(1.0f / 60.0f);  // pumped

    ORN::PlatformMessage::ReadPlatformInfo(text);
    ORN::PlatformMessage::ReadRemoteSwitch(text);
    ORN::PlatformMessage::Reset();
    (void)eng::StoreScript::Parse(text);
    return 0;
}
