#pragma once
// Admanager: sends the Android adapter's requests to the store of the current channel
// (PlatformMessage::mChannel: 1 OPPO, 2 vivo, 3 Huawei, 4 Ohayoo, 5 Xiaomi, 0 none), through the store
// components of GameEntry.
//
//   request         OPPO            vivo   Huawei  Ohayoo  Xiaomi  none
//   rewarded video  105             205    305     -       505     -
//   banner          103 (no `top`)  203    303     -       503     -
//   native          104 (no `top`)  210    304     -       504     -
//
// A video pays its reward (through videoReward) on each answer 1 to its message; any other answer,
// or a channel without a video route, pays nothing, ever.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace ORN {
class StoreSDKComponent;
}

namespace ORN::ADFrame {

class Admanager : public eng::Component {
  public:
    // While set, banner and native requests on the OPPO channel are ignored.
    eng::Ref<eng::GameObject> top;

    // Logs "观看视频" and asks the channel's store for a video; `action` runs on each answer 1.
    void WatchVideo(std::function<void()> action);
    // Logs "激励视频" and runs `action` if it is set.
    void videoReward(const std::function<void()>& action);
    // Asks the channel's store for a banner (event 3).
    void showBannerAD();
    // Asks the channel's store for its native or full-screen format.
    void showNativeAD();

    // The store component that plays the current channel's videos, or null (channels 0 and 4, or
    // the component is missing).
    static StoreSDKComponent* VideoStore();
};

}  // namespace ORN::ADFrame
