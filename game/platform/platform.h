#pragma once
// The game's half of a platform: which Android side answers the bridge and which ad adapter stands
// in. CMake compiles exactly one implementation (cmake/Platform.cmake):
//
//   platform_desktop.cpp  the store simulator as the Android side (--channel, --store-script) and the
//                         desktop video adapter.
//   platform_android.cpp  the current Java activity through JNI as the Android side and the ad
//                         manager's own adapter.
//   platform_web.cpp      the store simulator, with a JavaScript hook (Module.capyStore) for a host's
//                         mini-game SDK, and the desktop video adapter.
//
// The host's half (window or headless, the store's place, drawing, HTTP) is host/platform.h.
#include <optional>
#include <string>

#include "host/platform.h"

namespace eng {
class World;
}  // namespace eng

namespace capy::platform {

// How the desktop store simulator plays (ignored where a real Android side answers).
struct StoreSide {
    std::optional<int> channel;  // 0 none, 1 OPPO, 2 vivo, 3 Huawei, 4 Ohayoo, 5 Xiaomi; unset: 0
    std::string script;          // a StoreScript JSON file; empty: the defaults
};
// Binds the Android side to the world's bridge and chooses the ad manager's Android adapter; before
// the publishing root is built.
void BindAndroidSide(eng::World& world, const StoreSide& side);
// After the ad manager exists: the adapter that stands in when the configuration's platform has
// none (desktop: the desktop video adapter; a phone has its store's).
void InstallFallbackAdAdapter();

}  // namespace capy::platform
