/*
 * Connects the game's advert requests to one SDK adapter and one limit strategy. Awake registers
 * the manager, obtains the configuration, picks both parts from its first entry and initialises
 * them. After that, banners and periodic natives pass the strategy before they reach the adapter,
 * while rewarded videos go to it directly. The adapter, the strategy and the loop settings live in
 * the current world's context, so whatever should replace a default must be placed there before
 * Awake runs.
 */
#include "publishing/ad_mgr.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "publishing/android_apk_sdk.h"
#include "publishing/loop_banner_btn.h"
#include "publishing/nomal_ad_limit.h"
#include "publishing/quick_app_sdks.h"
#include "publishing/remote_ad_limits.h"
#include "ui/hud_mgr.h"
#include "ui/rewarded_video.h"

namespace ORN::ADFrame {

using Single = eng::WorldSingleton<ADMgr>;

ADMgr::Globals& ADMgr::G() {
    return eng::World::Current().context().Get<Globals>();
}

ADMgr* ADMgr::Instance() {
    if (ADMgr* m = Single::Get()) return m;
    eng::World& w = eng::World::Current();
    // A manager in the scene may not be registered yet if its Awake has not run; searching first
    // avoids creating a second one.
    ADMgr* found = w.FindObjectOfType<ADMgr>();
    if (!found) found = w.CreateObject("ADMgr")->AddComponent<ADMgr>();
    Single::Claim(found, found);
    w.DontDestroyOnLoad(found->gameObject());
    return found;
}

void ADMgr::Awake() {
    // A duplicate removes its whole object and returns before it touches the shared adapter,
    // strategy or video service.
    if (ADMgr* other = Single::Get(); other && other != this) {
        world().Destroy(gameObject());
        return;
    }
    Single::Claim(this, this);
    world().DontDestroyOnLoad(gameObject());
    // The lobby's power and ticket offers ask for videos through the kit's service.
    capy::SetRewardedVideoService(
        [](std::function<void()> rewardSuccess) { ADMgr::Instance()->ShowReward(std::move(rewardSuccess)); });

    bool ok = false;
    ParamInit(ok);
    // A configuration assigned beforehand wins; loading by path is the fallback. If that fails
    // too, adapter and strategy are not created, and the video service registered above finds no
    // adapter to call.
    if (!ok) {
        adParamSO = AdParamScriptObject::Load(AdParamScriptObject::kResourcePath);
        if (!adParamSO) {
            eng::Log::Error("广告参数SO没找到");
            return;
        }
    }
    if (!selectedDatesSO)
        selectedDatesSO = SelectedDatesScriptObject::Load(SelectedDatesScriptObject::kResourcePath);
    if (!adParamSO->GetAdParam(0)) {
        // Everything reads the first entry; without one there is nothing to start from.
        eng::Log::Error("广告参数SO的 adParams 为空，没有广告参数");
        return;
    }
    // Must precede the next two steps: AddAdapter switches on Platform, and the strategy choice
    // reads ADLimitType.
    GetParamData();
    AddAdapter();
    if (!CurLimit()) {
        if (ADLimitType() == ADFrame::ADLimitType::Qiv开关屏蔽)
            CurLimit() = gameObject()->AddComponent<QvADLimit>();
        else
            CurLimit() = gameObject()->AddComponent<NomalADLimit>();
    }
    // Initialisation also reaches an adapter or strategy that was set in advance, since both are
    // read back from the shared references.
    if (ADSDK* sdk = CurSDK().get()) sdk->OnInit(adParamSO);
    if (ADLimit* limit = CurLimit().get()) limit->OnInit(adParamSO, selectedDatesSO);
}

void ADMgr::ParamInit(bool& ok) {
    ok = adParamSO != nullptr;
    if (!ok) eng::Log::Warning("广告参数为空，请检查ADSDK");
}

void ADMgr::GetParamData() {
    const AdParam* first = adParamSO ? adParamSO->GetAdParam(0) : nullptr;
    // Without a first entry, Platform and the limit rule keep their present values.
    if (!first) return;
    eng::Log::Info("获取广告参数，当前广告参数为：" + first->adName + "，当前平台为：" +
                   PlatformName(first->platform));
    Platform = first->platform;
    ADLimitType() = first->ADLimitType;
}

void ADMgr::AddAdapter() {
    // An adapter set before the manager started (a stand-in) is kept, as a limit strategy is.
    if (CurSDK()) return;
    eng::GameObject* o = gameObject();
    ADSDK* sdk = nullptr;
    switch (Platform) {
        case ADFrame::Platform::VivoRpk:
            sdk = o->AddComponent<VivoRpkSDK>();
            break;
        case ADFrame::Platform::OppoRpk:
            sdk = o->AddComponent<OppoRpkSDK>();
            break;
        case ADFrame::Platform::HuaweiRpk:
        case ADFrame::Platform::HuaweiRpkTest:
            sdk = o->AddComponent<HuaweiRpkSDK>();
            break;
        case ADFrame::Platform::VivoApk:
        case ADFrame::Platform::OppoApk:
        case ADFrame::Platform::HuaweiApk:
        case ADFrame::Platform::XiaomiApk:
            // The maker is optional and may return null; either way the plain AndroidApkSDK fills
            // in.
            sdk = androidApkSDKMaker() ? androidApkSDKMaker()(*o) : nullptr;
            if (!sdk) sdk = o->AddComponent<AndroidApkSDK>();
            break;
        default:
            break;  // XiaomiRpk, Android and unknown targets have no adapter
    }
    if (sdk) CurSDK() = sdk;
}

void ADMgr::OnDestroy() {
    // Keeps a duplicate that Awake destroyed from wiping the state of the registered manager.
    if (Single::For(world()) != this) return;
    Single::Release(this, this);
    world().context().Reset<Globals>();
    LoopBannerBtn::hasLoop() = false;  // the loop ran on this manager and ends with it
    // Also forgets the location lookup and its result, so a later manager can start a new one.
    ADLimit::Reset();
    QvADLimit::Reset();
    RnAdLimit::Reset();
    TbAdLimit::Reset();
}

void ADMgr::ShowReward(std::function<void()> rewardSuccess) {
    if (ADSDK* sdk = CurSDK().get()) sdk->Reward(std::move(rewardSuccess));
}

void ADMgr::ShowNative(NativeType kind) {
    eng::Log::Info(std::string("ORN_AD_Frame ") + NativeTypeName(kind) + " Native ");
    if (kind == NativeType::Other) {
        ADLimit* limit = CurLimit().get();
        if (Platform == ADFrame::Platform::HuaweiRpkTest || !limit || !limit->CanShowOtherNative()) return;
        // Counted after the limits pass, so a refused request does not use up the first one
        // without a reminder. The counter goes from 0 to 1 and stays there; each later allowed
        // request shows the reminder.
        if (OtherNativeShowTimer() <= 0)
            ++OtherNativeShowTimer();
        else
            ShowEyeRestReminder();
    }
    // Does not wait for the reminder to be answered: the advert is requested in the same call.
    if (ADSDK* sdk = CurSDK().get()) sdk->ShowNativeAd(kind);
}

void ADMgr::ShowEyeRestReminder() {
    capy::HUDMessage m("护眼提示", "我们已把窗外的世界遗忘得太久了\n看看窗外的绿叶吧");
    // Neither button is given an action here; the two texts are just the player's replies.
    m.BtnShow = true;
    m.ConfirmText = "我知道了";
    m.CancelText = "待会就看";
    m.Scale = capy::Scale::Big;
    capy::HUDMgr::ShowHUD(m);
}

void ADMgr::ShowBanner() {
    ADLimit* limit = CurLimit().get();
    // A missing strategy counts as a refusal, so no banner is requested before one is set.
    if (!limit || !limit->CanShowBanner()) return;
    if (ADSDK* sdk = CurSDK().get()) sdk->ShowBannerAd();
}

void ADMgr::LoopBanner() {
    ShowBanner();
    // Rescheduling happens even when the banner was refused, so banners begin once the limits
    // allow them. The interval is read anew each round: with 30 seconds, a change to 10 made at
    // second 35 leaves the next round at 60 and puts the following one at 70.
    Invoke(
        "LoopBanner", [this] { LoopBanner(); }, LoopBannerTime());
}

void ADMgr::LoopNative() {
    ShowNative(NativeType::Other);
    // If the limits allow it from the start and no periodic native came before, the first round
    // has no reminder and every later one brings it.
    Invoke(
        "LoopNative", [this] { LoopNative(); }, LoopNativeTime());
}

bool ADMgr::CanShowTreasure() {
    ADLimit* limit = CurLimit().get();
    return limit && limit->CanShowTreasure();
}

void ADMgr::GetDevices() {
    eng::Log::Info("现在是ANDROID");
}

}  // namespace ORN::ADFrame
