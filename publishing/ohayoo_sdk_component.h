#pragma once
// OhayooSDKComponent: the Ohayoo store, message numbers 400-499. Answers run the slots
// ADInitCallback (1), GameCenterCallback (2), ADVideoCallback (5), HWLoginCallback (7); any other answer
// writes "PlatformMessage.PLATFORM_Ohayoo No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class OhayooSDKComponent : public StoreSDKComponent {
  public:
    static constexpr int MESSAGE_BASE = 400;
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_SwitchAccount = 8;
    static constexpr int EVENT_SwitchBindAccount = 9;
    static constexpr int EVENT_OPENPRIVACY = 10;

    OhayooSDKComponent() : StoreSDKComponent(MESSAGE_BASE, "Ohayoo") {}

    // The log-in slot; it keeps this name on every store that has a log-in.
    ResultCallback HWLoginCallback;

    // Sends event `event` with no parameter.
    void OhayooCommon(int event) { Common("Ohayoo OhayooCommon =>", event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void OhayooADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("Ohayoo AD init =>", EVENT_INITAD, param, ADInitCallback, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void OhayooGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("Ohayoo GameCenter Init =>", EVENT_INITGAMECENTER, param, GameCenterCallback,
                std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void OhayooADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("Ohayoo video play =>", EVENT_ADVIDEO, param, ADVideoCallback, std::move(callback));
    }
    // Log-in (base + 7).
    void OhayooLogin(const std::optional<std::string>& param, ResultCallback callback) {
        Request("Ohayoo Login =>", EVENT_OYLOGIN, param, HWLoginCallback, std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void OhayooADInitCallback(int code) { Run(ADInitCallback, code); }
    void OhayooGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void OhayooADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void OhayooADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }
    void OhayooLoginCallback(int code) { Run(HWLoginCallback, code); }

  protected:
    ResultCallback* SlotFor(int event) override;
};

}  // namespace ORN
