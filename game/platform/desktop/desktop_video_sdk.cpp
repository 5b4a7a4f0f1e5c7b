#include "game/platform/desktop/desktop_video_sdk.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "publishing/ad_mgr.h"
#include "publishing/ad_param.h"
#include "publishing/admanager.h"
#include "publishing/store_sdk_component.h"
#include "ui/toast.h"

namespace capy {

void DesktopVideoSDK::Reward(std::function<void()> rewardSuccess) {
    if (!rewardSuccess) {
        eng::Log::Warning("[DesktopVideoSDK] 视频请求没有奖励回调，忽略");
        return;
    }
    if (playing_) eng::Log::Info("[DesktopVideoSDK] 新的视频请求替换了正在播放的视频");
    CancelInvoke("Finish");
    pending_ = nullptr;
    playing_ = true;
    // The toast stands for the video's screen: presses meanwhile belong to the video, not the game.
    Toast::MakeToast(
        {.text = kPlayingText, .duration = kVideoSeconds, .pos = ToastPos::CENTER, .modal = true});
    if (PlayThroughStore(rewardSuccess)) return;
    pending_ = std::move(rewardSuccess);
    Invoke(
        "Finish", [this] { Finish(); }, kVideoSeconds);
}

bool DesktopVideoSDK::PlayThroughStore(const std::function<void()>& reward) {
    ORN::StoreSDKComponent* store = ORN::ADFrame::Admanager::VideoStore();
    if (!store) return false;
    // The answer may come after this adapter is gone; the reference then reads absent.
    const eng::Ref<DesktopVideoSDK> self(this);
    AndroidApkSDK::Reward([self, reward] {
        if (self) self->Pay(reward);
    });
    // The video is over with any answer, paid or not: listen in on the slot the request just filled.
    store->ADVideoCallback = [self, paid = std::move(store->ADVideoCallback)](int code) {
        if (self) self->playing_ = false;
        if (paid) paid(code);
    };
    return true;
}

void DesktopVideoSDK::Pay(const std::function<void()>& reward) {
    ++watched_;
    eng::Log::Info("[DesktopVideoSDK] 视频播放完成，发放奖励");
    reward();
}

void DesktopVideoSDK::Finish() {
    // Cleared before it runs, so a reward that asks for another video starts a fresh one.
    std::function<void()> reward = std::move(pending_);
    pending_ = nullptr;
    playing_ = false;
    if (reward) Pay(reward);
}

ORN::ADFrame::ADSDK* DesktopVideoSDK::InstallIfNoneSet() {
    if (ORN::ADFrame::ADSDK* current = ORN::ADFrame::ADMgr::CurSDK.get()) return current;
    // Without the ad configuration the game shows no advert and pays no video, desktop included.
    const ORN::ADFrame::ADMgr* mgr = ORN::ADFrame::ADMgr::Instance();
    if (!mgr || !mgr->adParamSO || !mgr->adParamSO->GetAdParam(0)) {
        eng::Log::Warning("[DesktopVideoSDK] 没有广告参数，不使用桌面视频");
        return nullptr;
    }
    eng::World& w = eng::World::Current();
    eng::GameObject* o = w.CreateObject("DesktopVideoSDK");
    w.DontDestroyOnLoad(o);
    auto* sdk = o->AddComponent<DesktopVideoSDK>();
    ORN::ADFrame::ADMgr::CurSDK = sdk;
    return sdk;
}

}  // namespace capy
