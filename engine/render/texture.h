#pragma once
// Texture: RGBA pixels in memory (an SDL surface). Render backends upload it on first use and
// cache the upload by id(); the null backend never touches the pixels.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace eng {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Takes ownership of `surface`, converted to RGBA32; nullptr when there is none.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
    // A w x h texture from tightly packed RGBA bytes (row 0 at the top).
    static std::shared_ptr<Texture> FromPixels(int w, int h, const uint8_t* rgba, std::string name = {});
    // A 1 x 1 white texture, for flat-coloured quads.
    static std::shared_ptr<Texture> White();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Unique for the life of the program; backends key their uploads on it.
    uint64_t id() const { return id_; }
    SDL_Surface* surface() const { return surface_; }
    // Pixel (x, y) as 0xAABBGGRR-free RGBA bytes; out-of-range answers transparent black.
    void GetPixel(int x, int y, uint8_t rgba[4]) const;

private:
    Texture() = default;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    uint64_t id_ = 0;
    std::string name_;
};

}  // namespace eng
