/*
 * Turns a request for a rewarded video into a toast and one of two routes: the store component of
 * the current channel, or a timed call to Finish when no component takes the request. Both routes
 * end in Pay, which counts the video and runs the reward. playing_ goes up in Reward and comes
 * down when the chosen route answers, while pending_ is filled on the local route alone.
 */
#include "game/desktop_video_sdk.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "publishing/ad_mgr.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/platform_message.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"
#include "ui/toast.h"

namespace capy {

void DesktopVideoSDK::Reward(std::function<void()> rewardSuccess) {
    if (!rewardSuccess) {
        eng::Log::Warning("[DesktopVideoSDK] 视频请求没有奖励回调，忽略");
        return;
    }
    if (playing_) eng::Log::Info("[DesktopVideoSDK] 新的视频请求替换了正在播放的视频");
    // A timer left over from an earlier local video would call Finish too soon and pay the new
    // request's reward before its own 1.5 s had passed.
    CancelInvoke("Finish");
    pending_ = nullptr;
    playing_ = true;
    Toast::MakeToast({.text = kPlayingText, .duration = kVideoSeconds, .pos = ToastPos::CENTER});
    if (PlayThroughStore(rewardSuccess)) return;
    // PlayThroughStore copies the callback into its answer, so after a false return rewardSuccess
    // is still whole and can be moved.
    pending_ = std::move(rewardSuccess);
    Invoke(
        "Finish", [this] { Finish(); }, kVideoSeconds);
}

bool DesktopVideoSDK::PlayThroughStore(const std::function<void()>& reward) {
    // The answer may come after this adapter is gone; the reference then reads absent.
    ORN::ResultCallback onAnswer = [self = eng::Ref<DesktopVideoSDK>(this), reward](int code) {
        if (!self) return;
        // Lowered for every code, paid or not, and before the reward runs: a reward that requests
        // another video raises the flag again and must not have it cleared afterwards.
        self->playing_ = false;
        if (code == 1) self->Pay(reward);
    };
    using ORN::GameEntry;
    // onAnswer is moved only in a branch that returns true. A known channel whose component is
    // absent breaks out and ends in the local video, like an unlisted channel.
    switch (ORN::PlatformMessage::mChannel) {
        case ORN::PlatformMessage::PLATFORM_OPPO:
            if (auto* s = GameEntry::OPPOSDK.get()) {
                s->OPPOADVideoPlay(std::nullopt, std::move(onAnswer));
                return true;
            }
            break;
        case ORN::PlatformMessage::PLATFORM_VIVO:
            if (auto* s = GameEntry::VIVOSDK.get()) {
                s->VIVOADVideoPlay(std::nullopt, std::move(onAnswer));
                return true;
            }
            break;
        case ORN::PlatformMessage::PLATFORM_HUAWEI:
            if (auto* s = GameEntry::HUAWEISDK.get()) {
                s->HUAWEIADVideoPlay(std::nullopt, std::move(onAnswer));
                return true;
            }
            break;
        case ORN::PlatformMessage::PLATFORM_XiaoMi:
            if (auto* s = GameEntry::XiaoMiSDK.get()) {
                s->XiaoMiADVideoPlay(std::nullopt, std::move(onAnswer));
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

// Needs a callable reward: Reward turns empty ones away and Finish tests before calling.
void DesktopVideoSDK::Pay(const std::function<void()>& reward) {
    ++watched_;
    eng::Log::Info("[DesktopVideoSDK] 视频播放完成，发放奖励");
    reward();
}

void DesktopVideoSDK::Finish() {
    // Cleared before it runs, so a reward that asks for another video starts a fresh one.
    std::function<void()> reward = std::move(pending_);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    pending_ = nullptr;
    playing_ = false;
    if (reward) Pay(reward);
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
