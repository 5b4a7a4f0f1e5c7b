#include "publishing/ad_mgr.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ORN::ADFrame {

eng::Ref<ADSDK> ADMgr::CurSDK;
eng::Ref<ADMgr> ADMgr::instance_;

ADMgr* ADMgr::Instance() {
    if (ADMgr* m = instance_.get()) return m;
    eng::World& w = eng::World::Current();
    ADMgr* found = w.FindObjectOfType<ADMgr>();
    if (!found) found = w.CreateObject("ADMgr")->AddComponent<ADMgr>();
    instance_ = found;
    w.DontDestroyOnLoad(found->gameObject());
    return found;
}

void ADMgr::Awake() {
    if (ADMgr* other = instance_.get(); other && other != this) {
        world().Destroy(gameObject());
        return;
    }
    instance_ = this;
    world().DontDestroyOnLoad(gameObject());
}

void ADMgr::OnDestroy() {
    if (instance_.get() == this) {
        instance_.reset();
        CurSDK.reset();
    }
}

void ADMgr::ShowReward(std::function<void()> rewardSuccess) {
    if (ADSDK* sdk = CurSDK.get()) sdk->Reward(std::move(rewardSuccess));
}

void ADMgr::ShowNative(NativeType kind) {
    eng::Log::Info(std::string("ORN_AD_Frame ") + NativeTypeName(kind) + " Native ");
    // Other natives pass the limit strategy first; until it exists they go straight through.
    if (ADSDK* sdk = CurSDK.get()) sdk->ShowNativeAd(kind);
}

}  // namespace ORN::ADFrame
