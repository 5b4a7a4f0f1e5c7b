/*
 * Passes each ad request to a single Admanager, which AndroidApkMono finds or creates at the first
 * need.
 */
#include "publishing/android_apk_sdk.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "publishing/admanager.h"

namespace ORN::ADFrame {

Admanager* AndroidApkSDK::AndroidApkMono() {
    // A manager that is already set is reused, so repeated requests do not pile up objects.
    if (Admanager* m = androidApkMono.get()) return m;
    eng::GameObject* o = world().CreateObject(kMonoName);
    world().DontDestroyOnLoad(o);
    Admanager* m = o->AddComponent<Admanager>();
    androidApkMono = m;
    return m;
}

void AndroidApkSDK::Reward(std::function<void()> rewardSuccess) {
    AndroidApkMono()->WatchVideo(std::move(rewardSuccess));
}

void AndroidApkSDK::ShowBannerAd() {
    AndroidApkMono()->showBannerAD();
}

void AndroidApkSDK::ShowNativeAd(NativeType) {
    AndroidApkMono()->showNativeAD();
}

}  // namespace ORN::ADFrame
