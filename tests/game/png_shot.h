#pragma once
// A PNG the game wrote, read back as RGBA pixels for tests that look at what was drawn.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

namespace gametest {

struct Shot {
    SDL_Surface* s = nullptr;  // null when the file could not be read
    explicit Shot(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() { SDL_FreeSurface(s); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // The pixel at row `y` from the top of the file.
    const uint8_t* Px(int x, int y) const { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
    // The pixel at a screen point (y up).
    SDL_Color At(int x, int y) const {
        const uint8_t* p = Px(x, s->h - 1 - y);
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace gametest
