#include "engine/audio/audio_conversion.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace eng {

bool PrepareAudioConversion() {
    static const bool ok = [] {
        // Asking for one feature runs the whole detection; the alignment query reads the same word.
        (void)SDL_HasSSE2();
        (void)SDL_SIMDGetAlignment();
        // Building one conversion makes SDL choose its converters for every format.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 48000, AUDIO_F32SYS, 1, 48000) < 0) {
            Log::Error(std::string("[Audio] SDL cannot convert sounds to float samples: ") + SDL_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

}  // namespace eng
