// The Android platform, the host's half: see host/platform.h. SDL's Java activity (android/) loads
// the game as libmain.so and calls its main on the SDL thread.
#include <SDL.h>
#include <SDL_system.h>

#include <string>

#include "engine/core/log.h"
#include "host/platform.h"

namespace capy::platform {
namespace {

constexpr const char* kTag = "[Platform] ";

}  // namespace

std::string_view Name() {
    return "android";
}

Display FindDisplay() {
    // A phone always has its screen; there is no desktop session to look for.
    return Display::Window;
}

std::filesystem::path DefaultStorePath() {
    // The app's private files folder: kept across runs and updates, removed with the app.
    const char* files = SDL_AndroidGetInternalStoragePath();
    if (!files || !*files) {
        eng::Log::Error(std::string(kTag) + "no files folder (" + SDL_GetError() +
                        "); the store is kept in memory this run");
        return ":memory:";
    }
    return std::filesystem::path(files) / "prefs.db";
}

void KeepStore(eng::KeyValueStore&) {
    // The store's file is kept where it is.
}

RenderBackend ChooseRenderBackend(bool headless, bool drawing) {
    if (!headless) return RenderBackend::SdlWindow;
    return drawing ? RenderBackend::SdlOffscreen : RenderBackend::Null;
}

WindowRasterizer ChooseWindowRasterizer() {
    // Not yet measured on a phone's GPU: the span path, the one measured faster on a desktop.
    return WindowRasterizer::Span;
}

std::string_view HttpBackend() {
    return "libcurl";
}

}  // namespace capy::platform
