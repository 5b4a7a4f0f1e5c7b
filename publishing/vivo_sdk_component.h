#pragma once
// VIVOSDKComponent: the vivo store, message numbers 200-299; its numbers, names and log texts are its row
// of the protocol table (publishing/store_protocol.h). Answers run the slots ADInitCallback (1),
// GameCenterCallback (2), ADVideoCallback (5), ADInsterVideoCallback (8); any other answer writes
// "PlatformMessage.PLATFORM_VIVO No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class VIVOSDKComponent : public StoreSDKComponent {
  public:
    static constexpr const StoreProtocol::Store& kStore = StoreProtocol::kVivo;
    static constexpr int MESSAGE_BASE = kStore.base;
    static constexpr int EVENT_INITAD = StoreProtocol::EventNumber(kStore, "EVENT_INITAD");
    static constexpr int EVENT_INITGAMECENTER = StoreProtocol::EventNumber(kStore, "EVENT_INITGAMECENTER");
    static constexpr int EVENT_ADBANNER = StoreProtocol::EventNumber(kStore, "EVENT_ADBANNER");
    static constexpr int EVENT_ADINSERT = StoreProtocol::EventNumber(kStore, "EVENT_ADINSERT");
    static constexpr int EVENT_ADVIDEO = StoreProtocol::EventNumber(kStore, "EVENT_ADVIDEO");
    static constexpr int EVENT_ADKAIPING = StoreProtocol::EventNumber(kStore, "EVENT_ADKAIPING");
    static constexpr int EVENT_ADINSERTVIDEO = StoreProtocol::EventNumber(kStore, "EVENT_ADINSERTVIDEO");
    static constexpr int EVENT_ADINSERTIMAGE = StoreProtocol::EventNumber(kStore, "EVENT_ADINSERTIMAGE");
    static constexpr int EVENT_ADMODELVIEW = StoreProtocol::EventNumber(kStore, "EVENT_ADMODELVIEW");
    static constexpr int EVENT_ADICON = StoreProtocol::EventNumber(kStore, "EVENT_ADICON");

    VIVOSDKComponent() : StoreSDKComponent(kStore) {}

    // Sends event `event` with no parameter.
    void VIVOCommon(int event) { Common(event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void VIVOADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITAD, param, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void VIVOGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITGAMECENTER, param, std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void VIVOADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_ADVIDEO, param, std::move(callback));
    }
    // Interstitial video (base + 8).
    void VIVOADInsterVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_ADINSERTVIDEO, param, std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void VIVOADInitCallback(int code) { Run(ADInitCallback, code); }
    void VIVOGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void VIVOADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void VIVOADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }
};

}  // namespace ORN
