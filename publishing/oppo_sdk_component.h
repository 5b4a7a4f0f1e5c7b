#pragma once
// OPPOSDKComponent: the OPPO store, message numbers 100-199. Answers run the slots
// ADInitCallback (1), GameCenterCallback (2), ADVideoCallback (5), ADInsterVideoCallback (8); any other
// answer writes "PlatformMessage.PLATFORM_OPPO No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class OPPOSDKComponent : public StoreSDKComponent {
  public:
    static constexpr int MESSAGE_BASE = 100;
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;
    static constexpr int EVENT_OPPOLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;
    static constexpr int EVENT_ADNATIVEBANNER = 10;
    static constexpr int EVENT_ADICON = 11;
    static constexpr int EVENT_MORE = 12;

    OPPOSDKComponent() : StoreSDKComponent(MESSAGE_BASE, "OPPO") {}

    // Sends event `event` with no parameter.
    void OPPOCommon(int event) { Common("OPPO OPPOCommon =>", event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void OPPOADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("OPPO AD init =>", EVENT_INITAD, param, ADInitCallback, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void OPPOGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("OPPO GameCenter Init =>", EVENT_INITGAMECENTER, param, GameCenterCallback,
                std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void OPPOADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("OPPO video play =>", EVENT_ADVIDEO, param, ADVideoCallback, std::move(callback));
    }
    // Interstitial video (base + 8).
    void OPPOADInsterVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("OPPO inster video play =>", EVENT_ADINSERTVIDEO, param, ADInsterVideoCallback,
                std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void OPPOADInitCallback(int code) { Run(ADInitCallback, code); }
    void OPPOGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void OPPOADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void OPPOADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }

  protected:
    ResultCallback* SlotFor(int event) override;
};

}  // namespace ORN
