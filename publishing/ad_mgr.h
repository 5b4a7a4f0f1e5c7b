#pragma once
// ADMgr: the one ad manager. At creation it reads the ad configuration ("广告参数SO") and the special
// dates ("特殊屏蔽SO"), adds the SDK adapter of the configured platform and the limit strategy of the
// configured rule to its object, and from then on answers the game's requests:
//
//   ShowReward(cb)      a rewarded video; cb runs later, once per finished video; never limited
//   ShowNative(kind)    Pause and Result go straight to the adapter; Other passes the limits first,
//                       and from the second one on comes with the eye-rest reminder
//   ShowBanner()        a banner, if the limits allow it; LoopBanner / LoopNative repeat forever
//   CanShowTreasure()   whether the treasure chest may be offered
//
//   platform                                        adapter
//   VivoApk, OppoApk, HuaweiApk, XiaomiApk          AndroidApkSDK (to the store of the channel)
//   VivoRpk / OppoRpk / HuaweiRpk, HuaweiRpkTest    VivoRpkSDK / OppoRpkSDK / HuaweiRpkSDK (they log)
//   XiaomiRpk, Android, anything else               none
//
//   limit rule 1 -> QvADLimit; every other rule -> NomalADLimit
//
// An adapter or a strategy already set when the manager starts is kept. Without a configuration
// there is neither adapter nor strategy: requests do nothing and the
// treasure is never offered. The shared values (in the world's context) are cleared when the
// registered manager goes, and go with the world in any case.
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "publishing/ad_limit.h"
#include "publishing/ad_param.h"
#include "publishing/ad_sdk.h"
#include "publishing/ad_types.h"
#include "publishing/native_type.h"
#include "publishing/selected_dates_script_object.h"

namespace ORN::ADFrame {

class AndroidApkSDK;

class ADMgr : public eng::Component {
  public:
    // The manager: the registered one, else the first in the scene, else a new object "ADMgr";
    // it survives scene changes.
    static ADMgr* Instance();
    // The current SDK adapter; empty until one is chosen (and on platforms without one).
    static eng::Ref<ADSDK>& CurSDK() { return G().CurSDK; }
    // The current limit strategy; empty until the manager has started one.
    static eng::Ref<ADLimit>& CurLimit() { return G().CurLimit; }
    static ADFrame::ADLimitType& ADLimitType() { return G().ADLimitType; }
    // Seconds between the loops' requests.
    static float& LoopBannerTime() { return G().LoopBannerTime; }
    static float& LoopNativeTime() { return G().LoopNativeTime; }
    // Periodic natives shown so far, counting only up to 1: the first comes without the reminder.
    static int& OtherNativeShowTimer() { return G().OtherNativeShowTimer; }

    // Raised by nothing in the game; there for an adapter that learns of its adverts' fate.
    static eng::EventList<>& OnBannerShow() { return G().OnBannerShow; }
    static eng::EventList<>& OnBannerError() { return G().OnBannerError; }
    static eng::EventList<>& OnBannerClose() { return G().OnBannerClose; }
    static eng::EventList<>& OnNativeShow() { return G().OnNativeShow; }
    static eng::EventList<>& OnNativeError() { return G().OnNativeError; }
    static eng::EventList<>& OnNativeClose() { return G().OnNativeClose; }
    static eng::EventList<>& OnRewardShow() { return G().OnRewardShow; }
    static eng::EventList<>& OnRewardError() { return G().OnRewardError; }
    static eng::EventList<>& OnRewardClose() { return G().OnRewardClose; }
    static void InvokeOnBannerShow() { OnBannerShow().Invoke(); }
    static void InvokeOnBannerError() { OnBannerError().Invoke(); }
    static void InvokeOnBannerClose() { OnBannerClose().Invoke(); }
    static void InvokeOnNativeShow() { OnNativeShow().Invoke(); }
    static void InvokeOnNativeError() { OnNativeError().Invoke(); }
    static void InvokeOnNativeClose() { OnNativeClose().Invoke(); }
    static void InvokeOnRewardShow() { OnRewardShow().Invoke(); }
    static void InvokeOnRewardError() { OnRewardError().Invoke(); }
    static void InvokeOnRewardClose() { OnRewardClose().Invoke(); }

    // Makes the adapter of the Android platforms on the manager's object; empty: AndroidApkSDK.
    // Desktop builds put an adapter here that also plays a local video where no store plays one.
    static std::function<AndroidApkSDK*(eng::GameObject&)>& androidApkSDKMaker() {
        return G().androidApkSDKMaker;
    }

    // The build target, from the configuration at start.
    ADFrame::Platform Platform = ADFrame::Platform::VivoRpk;
    // The two assets; a designer may set them before creation, else they are loaded by name.
    std::shared_ptr<const AdParamScriptObject> adParamSO;
    std::shared_ptr<const SelectedDatesScriptObject> selectedDatesSO;

    // Asks the adapter for a rewarded video; `rewardSuccess` runs later, once per finished video.
    // Without an adapter nothing happens, ever.
    void ShowReward(std::function<void()> rewardSuccess);
    // Asks for a native advert of `kind`; Pause and Result skip every limit.
    void ShowNative(NativeType kind);
    // A banner, if the limit strategy allows it.
    void ShowBanner();
    // ShowBanner now and every LoopBannerTime seconds from then on (a second call runs a second loop).
    void LoopBanner();
    // ShowNative(Other) now and every LoopNativeTime seconds.
    void LoopNative();
    // True when a limit strategy exists and allows the treasure.
    bool CanShowTreasure();
    // Logs "现在是ANDROID".
    void GetDevices();
    void Login() {}
    void CreateVideoAD() {}
    // Whether a configuration was set before creation (false logs "广告参数为空，请检查ADSDK").
    void ParamInit(bool& ok);
    // Logs the configuration's name and platform, and takes the platform and the limit rule.
    void GetParamData();

    void Awake() override;
    void Start() override { GetDevices(); }
    void OnDestroy() override;

  private:
    void AddAdapter();
    void ShowEyeRestReminder();

    // The shared values, one block in the world's context.
    struct Globals {
        eng::Ref<ADSDK> CurSDK;
        eng::Ref<ADLimit> CurLimit;
        ADFrame::ADLimitType ADLimitType = ADFrame::ADLimitType::正常屏蔽;
        float LoopBannerTime = 30.0f;
        float LoopNativeTime = 30.0f;
        int OtherNativeShowTimer = 0;
        eng::EventList<> OnBannerShow, OnBannerError, OnBannerClose;
        eng::EventList<> OnNativeShow, OnNativeError, OnNativeClose;
        eng::EventList<> OnRewardShow, OnRewardError, OnRewardClose;
        std::function<AndroidApkSDK*(eng::GameObject&)> androidApkSDKMaker;
    };
    static Globals& G();
};

}  // namespace ORN::ADFrame
