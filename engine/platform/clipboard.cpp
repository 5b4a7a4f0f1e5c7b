/*
 * Both calls check for SDL's video subsystem first, then copy text between std::string and SDL's C
 * strings.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace eng {

namespace {

// `what` completes the warning, as in "nothing copied".
bool HaveClipboard(const char* what) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    Log::Warning(std::string("[Clipboard] no video subsystem, nothing ") + what);
    return false;
}

}  // namespace

bool SetClipboardText(const std::string& text) {
    if (!HaveClipboard("copied")) return false;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        std::string line = "[Clipboard] copy failed: ";
        line += SDL_GetError();
        Log::Warning(line);
        return false;
    }
    return true;
}

std::string GetClipboardText() {
    if (!HaveClipboard("pasted")) return {};
    char* text = SDL_GetClipboardText();
    // std::string cannot be built from null, hence the fallback; the copy is taken before SDL's
    // buffer, owned by the caller, is freed.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace eng
