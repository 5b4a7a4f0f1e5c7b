/*
 * Takes the ad unit ids from the configuration and steps through each format's list, one id per
 * request. Until OnInit finds a first entry, each list holds a single empty id, so requests still
 * run and log that.
 */
#include "publishing/ad_sdk.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "publishing/ad_param.h"

namespace ORN::ADFrame {

ADSDK::Globals& ADSDK::G() {
    return eng::World::Current().context().Get<Globals>();
}

// Steps before it reads, so a counter at -1 gives 0 first, and three ids give 0, 1, 2, 0. A count
// of 0 also returns 0, which indexes nothing, so callers add an empty id first.
int ADSDK::Rotate(int& last, size_t count) {
    ++last;
    if (last < 0 || static_cast<size_t>(last) >= count) last = 0;
    return last;
}

void ADSDK::OnInit(std::shared_ptr<const AdParamScriptObject> asset) {
    adParamScriptObject = std::move(asset);
    const AdParam* first = adParamScriptObject ? adParamScriptObject->GetAdParam(0) : nullptr;
    if (!first) return;
    appID = first->appID;
    BannerIDS = first->BannerIDS;
    NativeIDS = first->NativeIDS;
    RewardVideoIDS = first->RewardVideoIDS;
}

void ADSDK::CreateVideoAD() {
    if (RewardVideoIDS.empty()) RewardVideoIDS.emplace_back();
    Rotate(lastRewardIndex, RewardVideoIDS.size());
}

void ADSDK::Reward(std::function<void()>) {}

void ADSDK::ShowBannerAd() {
    if (BannerIDS.empty()) BannerIDS.emplace_back();
    const int i = Rotate(lastBannerIndex, BannerIDS.size());
    eng::Log::Info("请求调用Banner - 当前BannerID===" + BannerIDS[i]);
}

void ADSDK::ShowNativeAd(NativeType kind) {
    if (NativeIDS.empty()) NativeIDS.emplace_back();
    const int i = Rotate(lastNativeIndex, NativeIDS.size());
    eng::Log::Info(std::string("请求调用") + NativeTypeName(kind) + "原生 - 当前NativeID===" + NativeIDS[i]);
}

}  // namespace ORN::ADFrame
