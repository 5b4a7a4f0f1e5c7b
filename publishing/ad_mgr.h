#pragma once
// ADMgr: the one ad manager. Game code asks it for rewarded videos (ShowReward) and for the natives
// of the pause and result screens (ShowNative); it hands them to the current SDK adapter, if any.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "publishing/ad_sdk.h"
#include "publishing/native_type.h"

namespace ORN::ADFrame {

class ADMgr : public eng::Component {
public:
    // The manager: the registered one, else the first in the scene, else a new object "ADMgr";
    // it survives scene changes.
    static ADMgr* Instance();
    // The current SDK adapter; empty until one is chosen (and on platforms without one).
    static eng::Ref<ADSDK> CurSDK;

    // Asks the adapter for a rewarded video; `rewardSuccess` runs later, once per finished video.
    // Without an adapter nothing happens, ever.
    void ShowReward(std::function<void()> rewardSuccess);
    // Asks for a native advert of `kind`; Pause and Result skip every limit.
    void ShowNative(NativeType kind);

    void Awake() override;
    void OnDestroy() override;

private:
    static eng::Ref<ADMgr> instance_;
};

}  // namespace ORN::ADFrame
