// The desktop platform (Linux, macOS, Windows), the host's half: see host/platform.h.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/storage/key_value_store.h"
#include "host/platform.h"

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

// CAPY_WINDOW_RASTERIZER, when it names a path.
bool WindowRasterizerFromEnv(WindowRasterizer& out) {
    const char* path = std::getenv("CAPY_WINDOW_RASTERIZER");
    if (!path) return false;
    if (std::strcmp(path, "renderer") == 0)
        out = WindowRasterizer::Renderer;
    else if (std::strcmp(path, "span") == 0)
        out = WindowRasterizer::Span;
    else
        return false;
    return true;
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
    // The store's file is kept where it is.
}

RenderBackend ChooseRenderBackend(bool headless, bool drawing) {
    if (!headless) return RenderBackend::SdlWindow;
    return drawing ? RenderBackend::SdlOffscreen : RenderBackend::Null;
}

WindowRasterizer ChooseWindowRasterizer() {
    // Measured on a desktop's software GL: the span path draws level 30 2.7x faster than SDL's
    // renderer and a still window costs half as much.
    WindowRasterizer r = WindowRasterizer::Span;
    WindowRasterizerFromEnv(r);
    return r;
}

std::string_view HttpBackend() {
    return "libcurl";
}

}  // namespace capy::platform
