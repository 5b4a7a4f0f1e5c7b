#pragma once
// HUAWEISDKComponent: the Huawei store, message numbers 300-399. Answers run the slots
// ADInitCallback (1), GameCenterCallback (2), ADVideoCallback (5), ADInsterVideoCallback (8), HWLoginCallback
// (7); any other answer writes "PlatformMessage.PLATFORM_HUAWEI No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class HUAWEISDKComponent : public StoreSDKComponent {
  public:
    static constexpr int MESSAGE_BASE = 300;
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;
    static constexpr int EVENT_HWLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;

    HUAWEISDKComponent() : StoreSDKComponent(MESSAGE_BASE, "HUAWEI") {}

    // The log-in slot; it keeps this name on every store that has a log-in.
    ResultCallback HWLoginCallback;

    // Sends event `event` with no parameter.
    void HUAWEICommon(int event) { Common("HUAWEI HUAWEICommon =>", event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void HUAWEIADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("HUAWEI AD init =>", EVENT_INITAD, param, ADInitCallback, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void HUAWEIGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("HUAWEI GameCenter Init =>", EVENT_INITGAMECENTER, param, GameCenterCallback,
                std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void HUAWEIADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("HUAWEI video play  =>", EVENT_ADVIDEO, param, ADVideoCallback, std::move(callback));
    }
    // Interstitial video (base + 8).
    void HUAWEIADInsterVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("HUAWEI inster video play  =>", EVENT_ADINSERTVIDEO, param, ADInsterVideoCallback,
                std::move(callback));
    }
    // Log-in (base + 7).
    void HUAWEILogin(const std::optional<std::string>& param, ResultCallback callback) {
        Request("HUAWEI Login =>", EVENT_HWLOGIN, param, HWLoginCallback, std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void HUAWEIADInitCallback(int code) { Run(ADInitCallback, code); }
    void HUAWEIGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void HUAWEIADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void HUAWEIADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }
    void HUAWEILoginCallback(int code) { Run(HWLoginCallback, code); }

  protected:
    ResultCallback* SlotFor(int event) override;
};

}  // namespace ORN
