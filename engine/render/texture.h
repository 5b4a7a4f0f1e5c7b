#pragma once
// Texture: RGBA pixels in memory (an SDL surface). Render backends upload it on first use and
// cache the upload by id(); the null backend never touches the pixels.
//
// A texture made FromFile knows its size from the PNG header and decodes its pixels only when
// they are first needed (surface()), or ahead of that on a worker thread while some renderer
// draws pixels (SetDecodeAhead): a run without drawing never decodes a picture, and a run with
// drawing decodes while the main thread goes on.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

struct SDL_Surface;

namespace eng {

class Texture : public std::enable_shared_from_this<Texture> {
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
    // A picture file, decoded when first needed; nullptr when the file cannot be read as a picture.
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file, std::string name = {});

    // While on (some renderer draws pixels), FromFile textures start decoding at once on a worker
    // thread. Counted: each SetDecodeAhead(true) is undone by one SetDecodeAhead(false).
    static void SetDecodeAhead(bool on);
    static bool decodeAhead();
    // Starts decoding on a worker thread now (no effect once decoded or started).
    void DecodeAsync();
    // True once the pixels are in memory (always for textures not made FromFile).
    bool decoded() const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Unique for the life of the program; backends key their uploads on it.
    uint64_t id() const { return id_; }
    // The pixels; a FromFile texture decodes here if it has not yet (nullptr, logged, if it fails).
    SDL_Surface* surface() const;
    // True when no pixel is below full alpha (may be drawn without blending); found once, where
    // the pixels are made (a FromFile texture's on the thread that decodes it). Decodes like surface().
    bool opaque() const;
    // Pixel (x, y) as 0xAABBGGRR-free RGBA bytes; out-of-range answers transparent black.
    void GetPixel(int x, int y, uint8_t rgba[4]) const;

private:
    Texture() = default;
    // Called with `lock` (on mutex_) held and the picture pending; returns with it held and the
    // picture decoded, here or by the thread already at it.
    void Decode(std::unique_lock<std::mutex>& lock) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable decodedCv_;  // pending_ turned false
    mutable SDL_Surface* surface_ = nullptr;
    std::filesystem::path file_;      // FromFile: where the pixels come from
    mutable bool pending_ = false;    // FromFile and not decoded yet
    mutable bool queued_ = false;     // handed to a worker
    mutable bool decoding_ = false;   // a thread is decoding it (without the lock)
    mutable bool opaque_ = false;     // with surface_
    int width_ = 0, height_ = 0;
    uint64_t id_ = 0;
    std::string name_;
};

}  // namespace eng
