// The desktop platform (Linux, macOS, Windows): see game/platform/platform.h.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "engine/storage/key_value_store.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/platform/platform.h"
#include "publishing/ad_mgr.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/desktop/store_simulator_view.h"

namespace capy::platform {
namespace {

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool VideoDriverShowsWindows() {
    // SDL falls back to its offscreen driver when the display named in DISPLAY is not there; a
    // window on it would show nobody anything.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
                      SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

}  // namespace

std::string_view Name() {
    return "desktop";
}

Display FindDisplay() {
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return Display::NoSession;
    return VideoDriverShowsWindows() ? Display::Window : Display::NoRealDriver;
}

std::filesystem::path DefaultStorePath() {
    return eng::KeyValueStore::DefaultPath();
}

void KeepStore(eng::KeyValueStore&) {
    // The store file is on a real disk: every commit lasts as it is.
}

RenderBackend ChooseRenderBackend(bool headless, bool drawing) {
    if (!headless) return RenderBackend::SdlWindow;
    return drawing ? RenderBackend::SdlOffscreen : RenderBackend::Null;
}

std::string_view HttpBackend() {
    return "libcurl";
}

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
    ORN::ADFrame::ADMgr::androidApkSDKMaker = [](eng::GameObject& o) -> ORN::ADFrame::AndroidApkSDK* {
        return o.AddComponent<DesktopVideoSDK>();
    };
}

void InstallFallbackAdAdapter() {
    // No store SDK on desktop: without an adapter no rewarded video would ever pay. Without the ad
    // configuration none is put in: then no advert shows and no video pays.
    DesktopVideoSDK::InstallIfNoneSet();
}

}  // namespace capy::platform
