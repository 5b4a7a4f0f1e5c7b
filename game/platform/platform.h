#pragma once
// What a platform provides the game. CMake compiles exactly one implementation (cmake/Platform.cmake):
//
//   platform_desktop.cpp  a window where a desktop session shows one, else headless; the store in
//                         the user's data folder; the store simulator as the Android side (--channel,
//                         --store-script) and the desktop video adapter; HTTP through libcurl, opened
//                         on first use.
//   platform_android.cpp  always a window; the store under the app's files folder; the current Java
//                         activity through JNI as the Android side and the ad manager's own adapter;
//                         HTTP through libcurl, linked.
//   platform_web.cpp      a page in a browser: the canvas is the window; the store in a folder kept
//                         in IndexedDB, copied out after every commit; the store simulator, with a
//                         JavaScript hook for a host's mini-game SDK; HTTP through the browser's fetch.
//
// Nothing outside these files asks which platform it runs on.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class KeyValueStore;
class World;
}  // namespace eng

namespace capy::platform {

// "desktop", "android" or "web".
std::string_view Name();

// Whether a run that did not ask for headless gets a window.
enum class Display {
    Window,        // open one
    NoSession,     // no desktop session to show a window in (DISPLAY / WAYLAND_DISPLAY unset)
    NoRealDriver,  // SDL's video driver shows nobody anything (its dummy or offscreen driver)
};
Display FindDisplay();

// The store file a windowed run keeps when neither --store nor $CAPY_STORE names one (a headless run
// uses a temporary one).
std::filesystem::path DefaultStorePath();

// Called once the run's store is open: where the file system forgets on its own (a web page's
// memory), the platform makes every commit last.
void KeepStore(eng::KeyValueStore& store);

// How a run draws.
enum class RenderBackend {
    Null,          // nothing (headless without drawing: fastest, no screenshot)
    SdlOffscreen,  // SDL into an offscreen target (headless with pixels and a screenshot)
    SdlWindow,     // SDL into the window
};
// The backend of a run: `headless` as decided above, `drawing` false for --no-render.
RenderBackend ChooseRenderBackend(bool headless, bool drawing);

// The HTTP backend serving eng::HttpClient ("libcurl", "fetch").
std::string_view HttpBackend();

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
