#pragma once
// VIVOSDKComponent: the vivo store, message numbers 200-299. Answers run the slots
// ADInitCallback (1), GameCenterCallback (2), ADVideoCallback (5), ADInsterVideoCallback (8); any other
// answer writes "PlatformMessage.PLATFORM_VIVO No EventId:<event>".
#include <optional>
#include <string>

#include "publishing/store_sdk_component.h"

namespace ORN {

class VIVOSDKComponent : public StoreSDKComponent {
  public:
    static constexpr int MESSAGE_BASE = 200;
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADINSERTIMAGE = 9;
    static constexpr int EVENT_ADMODELVIEW = 10;
    static constexpr int EVENT_ADICON = 11;

    VIVOSDKComponent() : StoreSDKComponent(MESSAGE_BASE, "VIVO") {}

    // Sends event `event` with no parameter.
    void VIVOCommon(int event) { Common("VIVO VIVOCommon =>", event); }
    // Ad initialisation (base + 1); `callback` gets the answer.
    void VIVOADInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("VIVO AD init =>", EVENT_INITAD, param, ADInitCallback, std::move(callback));
    }
    // Game-centre initialisation (base + 2).
    void VIVOGameCenterInit(const std::optional<std::string>& param, ResultCallback callback) {
        Request("VIVO GameCenter Init =>", EVENT_INITGAMECENTER, param, GameCenterCallback,
                std::move(callback));
    }
    // Rewarded video (base + 5); the answer 1 means the video was watched to the end.
    void VIVOADVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("VIVO video play =>", EVENT_ADVIDEO, param, ADVideoCallback, std::move(callback));
    }
    // Interstitial video (base + 8).
    void VIVOADInsterVideoPlay(const std::optional<std::string>& param, ResultCallback callback) {
        Request("VIVO inster video play =>", EVENT_ADINSERTVIDEO, param, ADInsterVideoCallback,
                std::move(callback));
    }

    // Run the slot of that kind with `code` when it is set.
    void VIVOADInitCallback(int code) { Run(ADInitCallback, code); }
    void VIVOGameCenterCallback(int code) { Run(GameCenterCallback, code); }
    void VIVOADVideoCallback(int code) { Run(ADVideoCallback, code); }
    void VIVOADInsterVideoCallback(int code) { Run(ADInsterVideoCallback, code); }

  protected:
    ResultCallback* SlotFor(int event) override;
};

}  // namespace ORN
