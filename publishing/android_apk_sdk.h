#pragma once
// AndroidApkSDK: the adapter of the Android builds (VivoApk, OppoApk, HuaweiApk, XiaomiApk). It
// forwards every request to its Admanager, which sends it to the store of the current channel:
// banners to showBannerAD, natives of any kind to showNativeAD (the kind is not passed on), rewarded
// videos to WatchVideo.
#include <functional>

#include "engine/core/ref.h"
#include "publishing/ad_sdk.h"

namespace ORN::ADFrame {

class Admanager;

class AndroidApkSDK : public ADSDK {
  public:
    static constexpr const char* kMonoName = "AndroidApkSDKMono";

    eng::Ref<Admanager> androidApkMono;
    // The Admanager, made on first use on a new object "AndroidApkSDKMono" kept across scene changes.
    Admanager* AndroidApkMono();

    void Reward(std::function<void()> rewardSuccess) override;
    void ShowBannerAd() override;
    void ShowNativeAd(NativeType kind) override;
};

}  // namespace ORN::ADFrame
