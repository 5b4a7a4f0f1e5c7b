#include "engine/render/texture.h"

#include <atomic>
#include <cstring>

#include <SDL.h>

namespace eng {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->id_ = g_nextTextureId++;
    t->name_ = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, const uint8_t* rgba, std::string name) {
    if (w <= 0 || h <= 0 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + static_cast<size_t>(y) * w * 4,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(s);
    return FromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::White() {
    static const uint8_t px[4] = {255, 255, 255, 255};
    static std::shared_ptr<Texture> white = FromPixels(1, 1, px, "white");
    return white;
}

void Texture::GetPixel(int x, int y, uint8_t out[4]) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    std::memcpy(out, p, 4);
}

}  // namespace eng
