#include "publishing/admanager.h"

#include "engine/core/log.h"
#include "publishing/platform_message.h"
#include "publishing/store_protocol.h"
#include "publishing/store_sdk_component.h"

namespace ORN::ADFrame {
namespace {

// The store of the current channel when the ad manager routes through it, logging when the entry
// lacks its component.
StoreSDKComponent* RoutedStore() {
    const StoreProtocol::Store* store = StoreProtocol::ForChannel(PlatformMessage::mChannel);
    if (!store || !store->adRoute) return nullptr;  // no store, or one without an advert route
    if (StoreSDKComponent* s = StoreSDKComponent::OfChannel(store->channel)) return s;
    eng::Log::Warning(std::string("[Admanager] 没有 ") + std::string(store->component) + "，请求未发送");
    return nullptr;
}

}  // namespace

void Admanager::WatchVideo(std::function<void()> action) {
    eng::Log::Info("观看视频");
    ResultCallback onResult = [self = eng::Ref<Admanager>(this), action = std::move(action)](int code) {
        if (code == 1 && self) self->videoReward(action);
    };
    // Without a route the reward never comes.
    if (StoreSDKComponent* s = RoutedStore())
        s->Request(StoreProtocol::kVideo, std::nullopt, std::move(onResult));
}

void Admanager::videoReward(const std::function<void()>& action) {
    eng::Log::Info("激励视频");
    // An empty std::function would throw when called, so a request made without an action passes
    // quietly here.
    if (action) action();
}

void Admanager::showBannerAD() {
    const int channel = PlatformMessage::mChannel;
    eng::Log::Info("Admanager showBannerAD channel " + std::to_string(channel));
    // OPPO shows nothing while a page is on top.
    if (channel == StoreProtocol::kOppo.channel && top) return;
    if (StoreSDKComponent* s = RoutedStore()) s->Common(StoreProtocol::kBanner);
}

void Admanager::showNativeAD() {
    const int channel = PlatformMessage::mChannel;
    eng::Log::Info("Admanager showNativeAD channel " + std::to_string(channel));
    if (channel == StoreProtocol::kOppo.channel && top) return;
    if (StoreSDKComponent* s = RoutedStore()) s->Common(s->store().nativeEvent);
}

StoreSDKComponent* Admanager::VideoStore() {
    const StoreProtocol::Store* store = StoreProtocol::ForChannel(PlatformMessage::mChannel);
    return store && store->adRoute ? StoreSDKComponent::OfChannel(store->channel) : nullptr;
}

}  // namespace ORN::ADFrame
