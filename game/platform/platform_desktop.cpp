// The desktop platform (Linux, macOS, Windows), the game's half: see game/platform/platform.h.
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/platform/platform.h"
#include "publishing/ad_mgr.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/desktop/store_simulator_view.h"

namespace capy::platform {

void BindAndroidSide(eng::World& world, const StoreSide& side) {
    eng::PlatformBridge& bridge = eng::PlatformBridge::Of(world);
    eng::StoreScript script;
    if (!side.script.empty()) {
        // A bad script is reported and the store answers as it would without one.
        if (auto loaded = eng::StoreScript::Load(side.script)) script = std::move(*loaded);
    }
    auto simulator =
        std::make_shared<eng::StoreSimulator>(side.channel.value_or(0), std::move(script), bridge.inbox());
    bridge.SetActivity(simulator);
    // The banners and cards the simulated store shows, drawn over everything.
    eng::StoreSimulatorView::Create(world, simulator);
    // The ad manager's Android adapter also plays a local video where no simulated store plays one.
    ORN::ADFrame::ADMgr::androidApkSDKMaker() = [](eng::GameObject& o) -> ORN::ADFrame::AndroidApkSDK* {
        return o.AddComponent<DesktopVideoSDK>();
    };
}

void InstallFallbackAdAdapter() {
    // No store SDK on desktop: without an adapter no rewarded video would ever pay. Without the ad
    // configuration none is put in: then no advert shows and no video pays.
    DesktopVideoSDK::InstallIfNoneSet();
}

}  // namespace capy::platform
