#pragma once
// XiaoMiSDKComponent: the Xiaomi store, message numbers 500-599; its numbers, names and log texts are its row
// of the protocol table (publishing/store_protocol.h). Answers run the slots ADInitCallback (1),
// GameCenterCallback (2), ADVideoCallback (5), HWLoginCallback (7); any other answer writes
// "PlatformMessage.PLATFORM_XiaoMi No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class XiaoMiSDKComponent : public StoreSDKComponent {
  public:
    static constexpr const StoreProtocol::Store& kStore = StoreProtocol::kXiaoMi;
    static constexpr int MESSAGE_BASE = kStore.base;
    static constexpr int EVENT_INITAD = StoreProtocol::EventNumber(kStore, "EVENT_INITAD");
    static constexpr int EVENT_INITGAMECENTER = StoreProtocol::EventNumber(kStore, "EVENT_INITGAMECENTER");
    static constexpr int EVENT_ADBANNER = StoreProtocol::EventNumber(kStore, "EVENT_ADBANNER");
    static constexpr int EVENT_ADINSERT = StoreProtocol::EventNumber(kStore, "EVENT_ADINSERT");
    static constexpr int EVENT_ADVIDEO = StoreProtocol::EventNumber(kStore, "EVENT_ADVIDEO");
    static constexpr int EVENT_ADKAIPING = StoreProtocol::EventNumber(kStore, "EVENT_ADKAIPING");
    static constexpr int EVENT_OYLOGIN = StoreProtocol::EventNumber(kStore, "EVENT_OYLOGIN");
    static constexpr int EVENT_NATIVE = StoreProtocol::EventNumber(kStore, "EVENT_NATIVE");
    static constexpr int EVENT_ADNATIVEADVERSE = StoreProtocol::EventNumber(kStore, "EVENT_ADNATIVEADVERSE");

    XiaoMiSDKComponent() : StoreSDKComponent(kStore) {}

    // Sends event `event` with no parameter.
    void XiaoMiCommon(int event) { Common(event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void XiaoMiADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITAD, param, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void XiaoMiGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_INITGAMECENTER, param, std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void XiaoMiADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_ADVIDEO, param, std::move(callback));
    }
    // Log-in (base + 7).
    void XiaoMiLogin(const std::optional<std::string>& param, ResultCallback callback) {
        Request(EVENT_OYLOGIN, param, std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void XiaoMiADInitCallback(int code) { Run(ADInitCallback, code); }
    void XiaoMiGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void XiaoMiADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void XiaoMiADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }
    void XiaoMiLoginCallback(int code) { Run(HWLoginCallback, code); }
};

}  // namespace ORN
