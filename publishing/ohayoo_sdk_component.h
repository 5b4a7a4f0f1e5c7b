#pragma once
// OhayooSDKComponent: the Ohayoo store, message numbers 400-499; its numbers, names and log texts are its row
// of the protocol table (publishing/store_protocol.h). Answers run the slots ADInitCallback (1),
// GameCenterCallback (2), ADVideoCallback (5), HWLoginCallback (7); any other answer writes
// "PlatformMessage.PLATFORM_Ohayoo No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class OhayooSDKComponent : public StoreSDKComponent {
  public:
    static constexpr const StoreProtocol::Store& kStore = StoreProtocol::kOhayoo;
    static constexpr int MESSAGE_BASE = kStore.base;
    static constexpr int EVENT_INITAD = StoreProtocol::EventNumber(kStore, "EVENT_INITAD");
    static constexpr int EVENT_INITGAMECENTER = StoreProtocol::EventNumber(kStore, "EVENT_INITGAMECENTER");
    static constexpr int EVENT_ADBANNER = StoreProtocol::EventNumber(kStore, "EVENT_ADBANNER");
    static constexpr int EVENT_ADINSERT = StoreProtocol::EventNumber(kStore, "EVENT_ADINSERT");
    static constexpr int EVENT_ADVIDEO = StoreProtocol::EventNumber(kStore, "EVENT_ADVIDEO");
    static constexpr int EVENT_ADKAIPING = StoreProtocol::EventNumber(kStore, "EVENT_ADKAIPING");
    static constexpr int EVENT_OYLOGIN = StoreProtocol::EventNumber(kStore, "EVENT_OYLOGIN");
    static constexpr int EVENT_SwitchAccount = StoreProtocol::EventNumber(kStore, "EVENT_SwitchAccount");
    static constexpr int EVENT_SwitchBindAccount =
        StoreProtocol::EventNumber(kStore, "EVENT_SwitchBindAccount");
    static constexpr int EVENT_OPENPRIVACY = StoreProtocol::EventNumber(kStore, "EVENT_OPENPRIVACY");

    OhayooSDKComponent() : StoreSDKComponent(kStore) {}

    // Sends event `event` with no parameter.
    void OhayooCommon(int event) { Common(event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void OhayooADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITAD, param, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void OhayooGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITGAMECENTER, param, std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void OhayooADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_ADVIDEO, param, std::move(callback));
    }
    // Log-in (base + 7).
    void OhayooLogin(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_OYLOGIN, param, std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void OhayooADInitCallback(int code) { Run(ADInitCallback, code); }
    void OhayooGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void OhayooADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void OhayooADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }
    void OhayooLoginCallback(int code) { Run(HWLoginCallback, code); }
};

}  // namespace ORN
