// The web platform (a page in a browser, WebAssembly), the host's half: see host/platform.h. The
// page's script (app/web/capy_pre.js) mounts the save folder on IndexedDB and loads it before main
// runs.
#include <emscripten.h>

#include "engine/storage/key_value_store.h"
#include "host/platform.h"

namespace capy::platform {
namespace {

// The folder the page keeps in IndexedDB (capy_pre.js mounts it under this name).
constexpr const char* kSaveFolder = "/capy-save";

}  // namespace

std::string_view Name() {
    return "web";
}

Display FindDisplay() {
    // The page's canvas is the window.
    return Display::Window;
}

std::filesystem::path DefaultStorePath() {
    return std::filesystem::path(kSaveFolder) / "prefs.db";
}

void KeepStore(eng::KeyValueStore& store) {
    // The page's files live in memory; every commit is copied out to IndexedDB at once (the copy
    // finishes in the background, between frames).
    store.SetOnCommitted([] {
        EM_ASM({
            if (Module.capySaveStore) Module.capySaveStore();
        });
    });
}

RenderBackend ChooseRenderBackend(bool headless, bool drawing) {
    if (!headless) return RenderBackend::SdlWindow;
    return drawing ? RenderBackend::SdlOffscreen : RenderBackend::Null;
}

WindowRasterizer ChooseWindowRasterizer() {
    // A browser draws SDL's renderer through WebGL, on the GPU of a real player's machine.
    return WindowRasterizer::Renderer;
}

std::string_view HttpBackend() {
    return "fetch";
}

}  // namespace capy::platform
