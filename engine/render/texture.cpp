/*
 * Makes RGBA32 textures from image files, SDL surfaces or raw pixels, and puts off decoding a PNG
 * whose size its header gives. Such a texture starts pending with its size known; the first call
 * that needs pixels, or a pool worker queued earlier, runs the decode, and callers arriving
 * meanwhile wait for that one result. The texture's mutex guards the pending, queued and decoding
 * flags and the result. A failed decode also ends the pending state, leaving a null surface and no
 * second try.
 */
#include "engine/render/texture.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/audio/audio_conversion.h"
#include "engine/core/background.h"
#include "engine/core/log.h"

namespace eng {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
// A count of outstanding requests, not a flag: after two calls with true and one with false it is
// 1, so decoding ahead stays on.
std::atomic<int> g_decodeAhead{0};

// Width and height from a PNG's header (the IHDR chunk right after the signature).
bool PngSize(const std::filesystem::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just past the height: signature 0-7, chunk length 8-11, chunk type 12-15,
    // width 16-19, height 20-23.
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, kSig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the high byte first, so bytes 0, 0, 1, 44 give 256 + 44 = 300 on any
    // machine.
    auto be = [](const unsigned char* p) {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    };
    const uint32_t uw = be(b + 16), uh = be(b + 20);
    // Checked while still unsigned, so a huge value cannot turn negative in the cast to int. A
    // refused size sends FromFile down its decode-now path.
    if (uw == 0 || uh == 0 || uw > (1u << 15) || uh > (1u << 15)) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

// No pixel of the RGBA32 surface `s` below full alpha.
bool AllOpaque(SDL_Surface* s) {
    if (!s) return false;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

// The caller owns the returned surface; null means that loading or converting failed. The loaded
// surface is freed here once it has been converted.
SDL_Surface* DecodeRgba(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// A few worker threads that decode pictures; they live as long as the program.
class DecodePool {
  public:
    static DecodePool& Get() {
        static DecodePool* pool = new DecodePool();  // never destroyed: workers may still be waiting
        return *pool;
    }
    // Each post starts one more worker until there are four. The detached thread objects stay in
    // the vector only to be counted. A new worker blocks on the mutex until this scope ends, then
    // finds the job in the queue.
    void Post(std::weak_ptr<Texture> t) {
        {
            std::lock_guard<std::mutex> lock(m_);
            jobs_.push_back(std::move(t));
            if (workers_.size() < kWorkers) workers_.emplace_back([this] { Run(); }).detach();
        }
        cv_.notify_one();
    }

  private:
    static constexpr size_t kWorkers = 4;
    DecodePool() {
        // SDL's and SDL_image's first-use set-up runs here, on the thread that asks for the pool,
        // before a worker can race it (see audio_conversion.h).
        PrepareAudioConversion();
        (void)IMG_Init(IMG_INIT_PNG);
    }
    void Run() {
        for (;;) {
            std::weak_ptr<Texture> job;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The queue holds weak pointers, so a texture dropped before its turn is skipped. The
            // pool lock is already released, so workers decode in parallel; the surface is ignored
            // because the call itself stores it in the texture.
            if (auto t = job.lock()) (void)t->surface();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::weak_ptr<Texture>> jobs_;
    std::vector<std::thread> workers_;
};

}  // namespace

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file, std::string name) {
    int w = 0, h = 0;
    if (!PngSize(file, w, h)) {
        // Not a PNG we can size from its header: decode now to learn the size.
        return FromSurface(DecodeRgba(file), std::move(name));
    }
    std::shared_ptr<Texture> t(new Texture());
    t->file_ = file;
    t->pending_ = true;
    t->width_ = w;
    t->height_ = h;
    t->id_ = g_nextTextureId++;
    t->name_ = std::move(name);
    // Queued last, because a worker may read the file, size and name as soon as the job is posted.
    if (decodeAhead()) t->DecodeAsync();
    return t;
}

void Texture::SetDecodeAhead(bool on) { g_decodeAhead += on ? 1 : -1; }

bool Texture::decodeAhead() { return g_decodeAhead.load() > 0; }

void Texture::DecodeAsync() {
    // Without threads the picture is decoded where it is first drawn.
    if (!background::Threads()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A texture is queued at most once, and not at all when its pixels are already there.
        if (!pending_ || queued_) return;
        queued_ = true;
    }
    // Textures are only ever held by shared_ptr (the constructor is private).
    DecodePool::Get().Post(std::weak_ptr<Texture>(std::const_pointer_cast<Texture>(shared_from_this())));
}

bool Texture::decoded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !pending_;
}

SDL_Surface* Texture::surface() const {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pending_) Decode(lock);
    return surface_;
}

// Entered and left with the lock held; pending_ is false on return in both branches.
void Texture::Decode(std::unique_lock<std::mutex>& lock) const {
    if (decoding_) {
        // Another thread is decoding this picture. The wait releases the mutex so that thread can
        // store its result.
        decodedCv_.wait(lock, [this] { return !pending_; });
        return;
    }
    // Decoded without the lock held, so asking whether the picture is ready never waits for it.
    decoding_ = true;
    lock.unlock();
    SDL_Surface* s = DecodeRgba(file_);
    if (!s) {
        Log::Error("[Texture] cannot decode \"" + name_ + "\": " + IMG_GetError());
    } else if (s->w != width_ || s->h != height_) {
        // width_ and height_ were handed out before decoding and GetPixel checks its bounds
        // against them, so a surface of another size must not be kept.
        Log::Error("[Texture] \"" + name_ + "\" decoded to another size than its header says; not drawn");
        SDL_FreeSurface(s);
        s = nullptr;
    }
    const bool opaque = AllOpaque(s);
    lock.lock();
    // Surface, opacity and flags change under one lock, so whoever sees pending_ false also sees
    // the finished result.
    surface_ = s;
    opaque_ = opaque;
    pending_ = decoding_ = false;
    decodedCv_.notify_all();
}

bool Texture::opaque() const {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pending_) Decode(lock);
    return opaque_;
}

// Takes ownership of the surface: it is either kept by the texture or freed after conversion, even
// when the conversion fails. The caller must not use or free it afterwards.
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
    t->opaque_ = AllOpaque(rgba);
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
    // Copied row by row because the surface's pitch may exceed w * 4, while the source rows are
    // packed tightly.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + static_cast<size_t>(y) * w * 4,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(s);
    return FromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::White() {
    static const uint8_t px[4] = {255, 255, 255, 255};
    // Created on the first call and shared by every caller afterwards.
    static std::shared_ptr<Texture> white = FromPixels(1, 1, px, "white");
    return white;
}

void Texture::GetPixel(int x, int y, uint8_t out[4]) const {
    // May block while the picture is decoded. A failed decode or a position outside the texture
    // gives four zero bytes.
    SDL_Surface* s = surface();
    if (!s || x < 0 || y < 0 || x >= width_ || y >= height_) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    std::memcpy(out, p, 4);
}

}  // namespace eng
