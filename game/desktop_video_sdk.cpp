#include "game/desktop_video_sdk.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "publishing/ad_mgr.h"
#include "ui/toast.h"

namespace capy {

void DesktopVideoSDK::Reward(std::function<void()> rewardSuccess) {
    if (!rewardSuccess) {
        eng::Log::Warning("[DesktopVideoSDK] 视频请求没有奖励回调，忽略");
        return;
    }
    if (pending_) eng::Log::Info("[DesktopVideoSDK] 新的视频请求替换了正在播放的视频");
    pending_ = std::move(rewardSuccess);
    CancelInvoke("Finish");
    Toast::MakeToast({.text = kPlayingText, .duration = kVideoSeconds, .pos = ToastPos::CENTER});
    Invoke(
        "Finish", [this] { Finish(); }, kVideoSeconds);
}

void DesktopVideoSDK::Finish() {
    // Cleared before it runs, so a reward that asks for another video starts a fresh one.
    std::function<void()> reward = std::move(pending_);
    pending_ = nullptr;
    if (!reward) return;
    ++watched_;
    eng::Log::Info("[DesktopVideoSDK] 视频播放完成，发放奖励");
    reward();
}

ORN::ADFrame::ADSDK* DesktopVideoSDK::InstallIfNoneSet() {
    if (ORN::ADFrame::ADSDK* current = ORN::ADFrame::ADMgr::CurSDK.get()) return current;
    eng::World& w = eng::World::Current();
    eng::GameObject* o = w.CreateObject("DesktopVideoSDK");
    w.DontDestroyOnLoad(o);
    auto* sdk = o->AddComponent<DesktopVideoSDK>();
    ORN::ADFrame::ADMgr::CurSDK = sdk;
    return sdk;
}

}  // namespace capy
