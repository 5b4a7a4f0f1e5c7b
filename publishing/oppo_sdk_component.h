#pragma once
// OPPOSDKComponent: the oppo store, message numbers 100-199; its numbers, names and log texts are its row
// of the protocol table (publishing/store_protocol.h). Answers run the slots ADInitCallback (1),
// GameCenterCallback (2), ADVideoCallback (5), ADInsterVideoCallback (8); any other answer writes
// "PlatformMessage.PLATFORM_OPPO No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class OPPOSDKComponent : public StoreSDKComponent {
  public:
    static constexpr const StoreProtocol::Store& kStore = StoreProtocol::kOppo;
    static constexpr int MESSAGE_BASE = kStore.base;
    static constexpr int EVENT_INITAD = StoreProtocol::EventNumber(kStore, "EVENT_INITAD");
    static constexpr int EVENT_INITGAMECENTER = StoreProtocol::EventNumber(kStore, "EVENT_INITGAMECENTER");
    static constexpr int EVENT_ADBANNER = StoreProtocol::EventNumber(kStore, "EVENT_ADBANNER");
    static constexpr int EVENT_ADINSERT = StoreProtocol::EventNumber(kStore, "EVENT_ADINSERT");
    static constexpr int EVENT_ADVIDEO = StoreProtocol::EventNumber(kStore, "EVENT_ADVIDEO");
    static constexpr int EVENT_ADKAIPING = StoreProtocol::EventNumber(kStore, "EVENT_ADKAIPING");
    static constexpr int EVENT_OPPOLOGIN = StoreProtocol::EventNumber(kStore, "EVENT_OPPOLOGIN");
    static constexpr int EVENT_ADINSERTVIDEO = StoreProtocol::EventNumber(kStore, "EVENT_ADINSERTVIDEO");
    static constexpr int EVENT_ADNATIVEADVERSE = StoreProtocol::EventNumber(kStore, "EVENT_ADNATIVEADVERSE");
    static constexpr int EVENT_ADNATIVEBANNER = StoreProtocol::EventNumber(kStore, "EVENT_ADNATIVEBANNER");
    static constexpr int EVENT_ADICON = StoreProtocol::EventNumber(kStore, "EVENT_ADICON");
    static constexpr int EVENT_MORE = StoreProtocol::EventNumber(kStore, "EVENT_MORE");

    OPPOSDKComponent() : StoreSDKComponent(kStore) {}

    // Sends event `event` with no parameter.
    void OPPOCommon(int event) { Common(event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void OPPOADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITAD, param, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void OPPOGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITGAMECENTER, param, std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void OPPOADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_ADVIDEO, param, std::move(callback));
    }
    // Interstitial video (base + 8).
    void OPPOADInsterVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_ADINSERTVIDEO, param, std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void OPPOADInitCallback(int code) { Run(ADInitCallback, code); }
    void OPPOGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void OPPOADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void OPPOADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }
};

}  // namespace ORN
