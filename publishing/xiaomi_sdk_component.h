#pragma once
// XiaoMiSDKComponent: the Xiaomi store, message numbers 500-599. Answers run the slots
// ADInitCallback (1), GameCenterCallback (2), ADVideoCallback (5), HWLoginCallback (7); any other answer
// writes "PlatformMessage.PLATFORM_XiaoMi No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class XiaoMiSDKComponent : public StoreSDKComponent {
  public:
    static constexpr int MESSAGE_BASE = 500;
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_NATIVE = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;

    XiaoMiSDKComponent() : StoreSDKComponent(MESSAGE_BASE, "XiaoMi") {}

    // The log-in slot; it keeps this name on every store that has a log-in.
    ResultCallback HWLoginCallback;

    // Sends event `event` with no parameter.
    void XiaoMiCommon(int event) { Common("XiaoMi XiaoMiCommon =>", event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void XiaoMiADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("XiaoMi AD init =>", EVENT_INITAD, param, ADInitCallback, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void XiaoMiGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("XiaoMi GameCenter Init =>", EVENT_INITGAMECENTER, param, GameCenterCallback,
                std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void XiaoMiADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("XiaoMi video play =>", EVENT_ADVIDEO, param, ADVideoCallback, std::move(callback));
    }
    // Log-in (base + 7).
    void XiaoMiLogin(const std::optional<std::string>& param, ResultCallback callback) {
        Request("XiaoMi Login =>", EVENT_OYLOGIN, param, HWLoginCallback, std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void XiaoMiADInitCallback(int code) { Run(ADInitCallback, code); }
    void XiaoMiGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void XiaoMiADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void XiaoMiADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }
    void XiaoMiLoginCallback(int code) { Run(HWLoginCallback, code); }

  protected:
    ResultCallback* SlotFor(int event) override;
};

}  // namespace ORN
