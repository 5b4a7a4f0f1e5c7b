// The desktop platform (Linux, macOS, Windows), the game's half: see game/platform/platform.h.

#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/platform/desktop/simulated_store.h"
#include "game/platform/platform.h"
#include "publishing/desktop/store_simulator.h"

namespace capy::platform {

void BindAndroidSide(eng::World& world, const StoreSide& side) {
    eng::PlatformBridge::Of(world).SetActivity(StartSimulatedStore(world, side));
}

void InstallFallbackAdAdapter() {
    // No store SDK on desktop: without an adapter no rewarded video would ever pay. Without the ad
    // configuration none is put in: then no advert shows and no video pays.
    DesktopVideoSDK::InstallIfNoneSet();
}

}  // namespace capy::platform
