#pragma once
// What a platform decides for the host: window or headless, where the store lives, how a run draws,
// which HTTP backend serves. CMake compiles exactly one implementation (cmake/Platform.cmake):
//
//   host/platform_desktop.cpp  a window where a desktop session shows one, else headless; the store
//                              in the user's data folder; HTTP through libcurl, opened on first use.
//   host/platform_android.cpp  always a window; the store under the app's files folder; HTTP through
//                              libcurl, linked.
//   host/platform_web.cpp      a page: the canvas is the window; the store in a folder kept in
//                              IndexedDB, copied out after every commit; HTTP through fetch.
//
// The game's half of a platform (which Android side answers, which ad adapter stands in) is in
// game/platform/platform.h, one file per platform beside these. Nothing else asks which platform it
// runs on.
#include <filesystem>
#include <string_view>

namespace eng {
class KeyValueStore;
}  // namespace eng

namespace capy::platform {

// "desktop" or "android".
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

// Called once the run's store is open: where the platform must copy a commit out to keep it (a
// page's IndexedDB), it hooks the store's commits; elsewhere the file itself is kept.
void KeepStore(eng::KeyValueStore& store);

// How a run draws.
enum class RenderBackend {
    Null,          // nothing (headless without drawing: fastest, no screenshot)
    SdlOffscreen,  // SDL into an offscreen target (headless with pixels and a screenshot)
    SdlWindow,     // SDL into the window
};
// The backend of a run: `headless` as decided above, `drawing` false for --no-render.
RenderBackend ChooseRenderBackend(bool headless, bool drawing);

// How a window is drawn: our span rasteriser with only the damaged rectangles streamed to one
// texture, or SDL's renderer (GL). CAPY_WINDOW_RASTERIZER=span|renderer overrides the platform's
// choice, for measuring one against the other.
enum class WindowRasterizer { Span, Renderer };
WindowRasterizer ChooseWindowRasterizer();

// The HTTP backend serving eng::HttpClient ("libcurl").
std::string_view HttpBackend();

}  // namespace capy::platform
