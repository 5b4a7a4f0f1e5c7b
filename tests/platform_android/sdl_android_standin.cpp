// Compiled as for a phone (__ANDROID__), so SDL_system.h declares what is defined here.
#include "tests/platform_android/sdl_android_standin.h"

#include <SDL_system.h>

namespace {
std::string gFiles;
}  // namespace

namespace capytest {

void SetAndroidFilesFolder(std::string folder) {
    gFiles = std::move(folder);
}

}  // namespace capytest

extern "C" {

const char* SDL_AndroidGetInternalStoragePath(void) {
    if (gFiles.empty()) {
        SDL_SetError("no internal storage");
        return nullptr;
    }
    return gFiles.c_str();
}

void* SDL_AndroidGetJNIEnv(void) {
    return nullptr;
}

void* SDL_AndroidGetActivity(void) {
    return nullptr;
}

}  // extern "C"
