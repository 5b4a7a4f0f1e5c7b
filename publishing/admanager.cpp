#include "publishing/admanager.h"

#include "engine/core/log.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/platform_message.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"

namespace ORN::ADFrame {
namespace {

// The store component of `channel` (1, 2, 3, 5), logging when the entry lacks it.
template <class T>
T* Store(const eng::Ref<T>& ref, const char* name) {
    if (T* s = ref.get()) return s;
    eng::Log::Warning(std::string("[Admanager] 没有 ") + name + "，请求未发送");
    return nullptr;
}

}  // namespace

void Admanager::WatchVideo(std::function<void()> action) {
    eng::Log::Info("观看视频");
    ResultCallback onResult = [self = eng::Ref<Admanager>(this), action = std::move(action)](int code) {
        if (code == 1 && self) self->videoReward(action);
    };
    switch (PlatformMessage::mChannel()) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* s = Store(GameEntry::OPPOSDK(), "OPPOSDK"))
                s->OPPOADVideoPlay(std::nullopt, std::move(onResult));
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* s = Store(GameEntry::VIVOSDK(), "VIVOSDK"))
                s->VIVOADVideoPlay(std::nullopt, std::move(onResult));
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEISDK"))
                s->HUAWEIADVideoPlay(std::nullopt, std::move(onResult));
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* s = Store(GameEntry::XiaoMiSDK(), "XiaoMiSDK"))
                s->XiaoMiADVideoPlay(std::nullopt, std::move(onResult));
            break;
        default:
            break;  // no store, or one without a video route: the reward never comes
    }
}

void Admanager::videoReward(const std::function<void()>& action) {
    eng::Log::Info("激励视频");
    if (action) action();
}

void Admanager::showBannerAD() {
    const int channel = PlatformMessage::mChannel();
    eng::Log::Info("Admanager showBannerAD channel " + std::to_string(channel));
    switch (channel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (top) return;
            if (auto* s = Store(GameEntry::OPPOSDK(), "OPPOSDK"))
                s->OPPOCommon(OPPOSDKComponent::EVENT_ADBANNER);
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* s = Store(GameEntry::VIVOSDK(), "VIVOSDK"))
                s->VIVOCommon(VIVOSDKComponent::EVENT_ADBANNER);
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEISDK"))
                s->HUAWEICommon(HUAWEISDKComponent::EVENT_ADBANNER);
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* s = Store(GameEntry::XiaoMiSDK(), "XiaoMiSDK"))
                s->XiaoMiCommon(XiaoMiSDKComponent::EVENT_ADBANNER);
            break;
        default:
            break;
    }
}

void Admanager::showNativeAD() {
    const int channel = PlatformMessage::mChannel();
    eng::Log::Info("Admanager showNativeAD channel " + std::to_string(channel));
    switch (channel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (top) return;
            if (auto* s = Store(GameEntry::OPPOSDK(), "OPPOSDK"))
                s->OPPOCommon(OPPOSDKComponent::EVENT_ADINSERT);
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* s = Store(GameEntry::VIVOSDK(), "VIVOSDK"))
                s->VIVOCommon(VIVOSDKComponent::EVENT_ADMODELVIEW);
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEISDK"))
                s->HUAWEICommon(HUAWEISDKComponent::EVENT_ADINSERT);
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* s = Store(GameEntry::XiaoMiSDK(), "XiaoMiSDK"))
                s->XiaoMiCommon(XiaoMiSDKComponent::EVENT_ADINSERT);
            break;
        default:
            break;
    }
}

StoreSDKComponent* Admanager::VideoStore() {
    switch (PlatformMessage::mChannel()) {
        case PlatformMessage::PLATFORM_OPPO:
            return GameEntry::OPPOSDK().get();
        case PlatformMessage::PLATFORM_VIVO:
            return GameEntry::VIVOSDK().get();
        case PlatformMessage::PLATFORM_HUAWEI:
            return GameEntry::HUAWEISDK().get();
        case PlatformMessage::PLATFORM_XiaoMi:
            return GameEntry::XiaoMiSDK().get();
        default:
            return nullptr;
    }
}

}  // namespace ORN::ADFrame
