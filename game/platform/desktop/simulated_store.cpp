#include "game/platform/desktop/simulated_store.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "publishing/ad_mgr.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/desktop/store_simulator_view.h"

namespace capy::platform {

std::shared_ptr<eng::StoreSimulator> StartSimulatedStore(eng::World& world, const StoreSide& side) {
    eng::PlatformBridge& bridge = eng::PlatformBridge::Of(world);
    eng::StoreScript script;
    if (!side.script.empty()) {
        // A bad script is reported and the store answers as it would without one.
        if (auto loaded = eng::StoreScript::Load(side.script)) script = std::move(*loaded);
    }
    auto simulator =
        std::make_shared<eng::StoreSimulator>(side.channel.value_or(0), std::move(script), bridge.inbox());
    // The banners and cards the simulated store shows, drawn over everything.
    eng::StoreSimulatorView::Create(world, simulator);
    // The ad manager's Android adapter also plays a local video where no simulated store plays one.
    ORN::ADFrame::ADMgr::androidApkSDKMaker() = [](eng::GameObject& o) -> ORN::ADFrame::AndroidApkSDK* {
        return o.AddComponent<DesktopVideoSDK>();
    };
    return simulator;
}

}  // namespace capy::platform
