/*
 * Draws projected triangles along one of three paths and shows or reads back the result. With
 * spanTarget_ set, calls go to a damage tracker that writes into surface_, and a window receives
 * the changed rectangles through stream_. A window without it holds the calls, hashes them and
 * replays them into frame_ only when the hash is new. Offscreen without it, SDL's software
 * renderer draws each call at once. BeginFrame opens a frame, DrawTriangles feeds it, and Present
 * or ReadPixels completes it. The flush steps set showPending_, which ShowWindow uses up, so
 * flushing has to come first.
 */
#include "engine/render/sdl_backend.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <SDL.h>

#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"

namespace eng {
namespace {

Uint8 ToByte(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<Uint8>(c * 255.0f + 0.5f);
}

// Xor, rotation and multiplication by an odd number can each be undone, so for the same `w` two
// different hashes stay different. The order of the words counts.
inline uint64_t Mix(uint64_t h, uint64_t w) {
    return std::rotl(h ^ w, 29) * 0x9E3779B97F4A7C15ull;
}

// True when there is no driver, a driver without a visible screen, or no display. The constructor
// then stays offscreen unless a window was asked for outright.
bool HeadlessVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
           SDL_GetNumVideoDisplays() < 1;
}

}  // namespace

// Tries the window first where the mode permits and falls back to offscreen drawing when any step
// of that fails.
SdlBackend::SdlBackend(Options options) {
    bool opened = false;
    if (options.mode != Mode::Offscreen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Warning(std::string("[Render] no video subsystem, drawing offscreen: ") + SDL_GetError());
        } else {
            // Remembered apart from the window, since the subsystem has to be quit even when no
            // window came of it.
            videoInitialised_ = true;
            if (options.mode == Mode::Window || !HeadlessVideoDriver())
                opened = OpenWindow(options.title, options.windowRasterizer);
        }
    }
    if (!opened) opened = OpenOffscreen(options.offscreenRasterizer);
    redrawWhole_ = options.redrawWhole;
    // Read after opening, because window_ decides the default: a window leaves out pictures that
    // are not decoded yet, while offscreen drawing waits for them so that its frames are complete.
    waitForPictures_ = options.waitForPictures.value_or(window_ == nullptr);
    if (!opened) Log::Error(std::string("[Render] no renderer could be created: ") + SDL_GetError());
}

// The order matters: destroying a renderer frees its textures, so they go first. The software
// renderer draws into surface_, so the surface outlives it, and the window goes after its
// renderer.
SdlBackend::~SdlBackend() {
    for (auto& [id, c] : cache_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    cache_.clear();
    if (frame_) SDL_DestroyTexture(frame_);
    if (stream_) SDL_DestroyTexture(stream_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::OpenWindow(const std::string& title, WindowRasterizer rasterizer) {
    // Fit the portrait screen into the desktop: 90% of the usable height, 9:16, narrower if need be.
    int h = kScreenHeight / 2, w = kScreenWidth / 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        h = static_cast<int>(usable.h * 0.9f);
        w = h * kScreenWidth / kScreenHeight;
        // For a usable area of 400 x 1000 the height gives 506 x 900; 506 is over the limit of
        // 360, so the window becomes 360 x 640.
        if (w > usable.w * 0.9f) {
            w = static_cast<int>(usable.w * 0.9f);
            h = w * kScreenHeight / kScreenWidth;
        }
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Warning(std::string("[Render] no window, drawing offscreen: ") + SDL_GetError());
        return false;
    }
    // No vsync: the frame loop paces itself and must never block here.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    const bool span = rasterizer == WindowRasterizer::Span;
    if (renderer_ && span) {
        // Here the processor draws into surface_ and the renderer only shows the result, so a
        // streaming texture takes the place of a target texture.
        stream_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                    kScreenWidth, kScreenHeight);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
    } else if (renderer_) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kScreenWidth,
                                   kScreenHeight);
    }
    if (!renderer_ || (span ? !stream_ || !surface_ : !frame_)) {
        Log::Warning(std::string("[Render] window renderer failed, drawing offscreen: ") + SDL_GetError());
        if (frame_) SDL_DestroyTexture(frame_);
        if (stream_) SDL_DestroyTexture(stream_);
        if (surface_) SDL_FreeSurface(surface_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        // The pointers must be null again: OpenOffscreen fills some of them anew, the destructor
        // frees what is set, and window_ and stream_ choose the path in later calls.
        frame_ = nullptr;
        stream_ = nullptr;
        surface_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        return false;
    }
    SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
    if (span) {
        span_.SetTarget(
            {static_cast<uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch});
        spanTarget_ = true;
        // The finished frame is copied as it is; blending would let its alpha mix it with the
        // black cleared behind it.
        SDL_SetTextureBlendMode(stream_, SDL_BLENDMODE_NONE);
    } else {
        SDL_SetRenderTarget(renderer_, frame_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    return true;
}

// The span path needs no SDL renderer, as surface_ itself is the result. On failure surface_ is
// left null.
bool SdlBackend::OpenOffscreen(Rasterizer rasterizer) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return false;
    if (rasterizer == Rasterizer::Span) {
        span_.SetTarget({static_cast<uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch});
        spanTarget_ = true;
        return true;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

const char* SdlBackend::name() const {
    if (!ok()) return "sdl-none";
    return window_ ? "sdl-window" : "sdl-offscreen";
}

bool SdlBackend::Usable() {
    if (ok()) return true;
    if (!warnedNoRenderer_) {
        Log::Warning("[Render] SDL backend has no renderer; nothing is drawn");
        warnedNoRenderer_ = true;
    }
    return false;
}

void SdlBackend::BeginFrame(const glm::vec4& color) {
    if (!Usable()) return;
    // Missing pictures are counted per frame; Upload sets this again if one is still not decoded.
    picturesMissing_ = false;
    // Done before the new frame takes calls, because a held call has only a bare texture pointer
    // and would be left with a destroyed texture.
    DropExpiredUploads();
    if (spanTarget_) {
        if (redrawWhole_) damage_.Invalidate();
        damage_.BeginFrame({ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)});
        spanPending_ = true;
        return;
    }
    if (window_) {
        // Held until Present, which draws them only when they differ from what frame_ holds.
        held_.clear();
        holding_ = true;
        clearColor_ = color;
        // The clear colour starts the hash, so the same calls over another background count as
        // another frame. The rounded bytes are used, as those are what gets drawn.
        uint64_t h = 0x6a09e667f3bcc908ull;
        for (int k = 0; k < 4; ++k) h = Mix(h, ToByte(color[k]));
        heldHash_ = h;
        return;
    }
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    // Clear overwrites (no blending), so a translucent background stays as given.
    SDL_RenderClear(renderer_);
}

void SdlBackend::DrawTriangles(const std::shared_ptr<Texture>* texture, const SDL_Vertex* vertices,
                               int vertexCount, const int* indices, int indexCount) {
    if (indexCount <= 0 || vertexCount <= 0 || !Usable()) return;
    SDL_Texture* tex = nullptr;
    const PixelView* pixels = nullptr;
    bool opaque = true;
    if (texture && *texture) {
        // Null means the picture is still being decoded. An entry without pixels or texture is a
        // remembered failure, and is skipped below.
        const CachedTexture* c = Upload(*texture);
        if (!c) return;
        if (spanTarget_ ? !c->pixels.pixels : !c->texture) return;  // could not be uploaded: not drawn
        tex = c->texture;
        pixels = &c->pixels;
        opaque = c->opaque;
    }
    // One used corner with alpha below 255 makes the whole call blend, even at 254. Corners that
    // no index refers to do not count, and indices out of range are passed over.
    for (int i = 0; opaque && i < indexCount; ++i) {
        const int v = indices[i];
        if (v >= 0 && v < vertexCount && vertices[v].color.a != 255) opaque = false;
    }
    if (spanTarget_) {
        damage_.Draw(pixels, texture && *texture ? (*texture)->id() : 0, vertices, vertexCount, indices, indexCount,
                     !opaque);
        return;
    }
    if (window_) {
        Hold(texture && *texture ? (*texture)->id() : 0, tex, vertices, vertexCount, indices, indexCount,
             opaque);
        return;
    }
    Issue(tex, vertices, vertexCount, indices, indexCount, opaque);
}

void SdlBackend::Hold(uint64_t textureId, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount, bool opaque) {
    // Also reached when a call comes after a flush: the hold has ended, so a new frame on opaque
    // black begins.
    if (!holding_) BeginFrame({0, 0, 0, 1});
    // Everything the call draws: texture, blending and each corner as it is drawn.
    static_assert(sizeof(SDL_Vertex) == 20);
    uint64_t h = Mix(Mix(Mix(heldHash_, textureId), opaque ? 1u : 2u), static_cast<uint64_t>(indexCount));
    for (int i = 0; i < indexCount; ++i) {
        const int k = indices[i];
        if (k < 0 || k >= vertexCount) {
            // A fixed word keeps the place of an index out of range, whose vertex must not be
            // read.
            h = Mix(h, 0xbadull);
            continue;
        }
        // The 20 bytes of a vertex are read as 8 + 8 + 4. A larger SDL_Vertex would leave bytes
        // out of the hash, and changes in them would go unnoticed.
        uint64_t a, b;
        uint32_t col;
        const char* v = reinterpret_cast<const char*>(vertices + k);
        std::memcpy(&a, v, 8);
        std::memcpy(&b, v + 8, 8);
        std::memcpy(&col, v + 16, 4);
        h = Mix(Mix(Mix(h, a), b), col);
    }
    heldHash_ = h;
    // Only the pointers are kept, so the vertex and index arrays have to stay valid until
    // FlushHeld replays the call.
    held_.push_back({tex, vertices, vertexCount, indices, indexCount, opaque});
}

// SDL takes the blend mode from the texture when there is one and from the renderer's draw state
// otherwise, so the mode is set on whichever applies.
void SdlBackend::Issue(SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, bool opaque) {
    const SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (tex)
        SDL_SetTextureBlendMode(tex, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (SDL_RenderGeometry(renderer_, tex, vertices, vertexCount, indices, indexCount) != 0) {
        static bool warned = false;
        if (!warned) {
            Log::Warning(std::string("[Render] SDL_RenderGeometry failed: ") + SDL_GetError());
            warned = true;
        }
    }
}

// Runs once per frame: if ReadPixels has flushed, Present finds holding_ false and returns here,
// while showPending_ still makes the window show the new frame. An unchanged frame leaves
// showPending_ alone, so a request from Expose survives.
void SdlBackend::FlushHeld() {
    if (!holding_) return;
    holding_ = false;
    if (drawnValid_ && heldHash_ == drawnHash_) return;  // frame_ holds this frame already
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_SetRenderDrawColor(renderer_, ToByte(clearColor_.r), ToByte(clearColor_.g), ToByte(clearColor_.b),
                           ToByte(clearColor_.a));
    // Clear overwrites (no blending), so a translucent background stays as given.
    SDL_RenderClear(renderer_);
    for (const HeldCall& c : held_)
        Issue(c.texture, c.vertices, c.vertexCount, c.indices, c.indexCount, c.opaque);
    drawnHash_ = heldHash_;
    drawnValid_ = true;
    showPending_ = true;
}

// Completes surface_ and then brings stream_ up to date with it. Without new calls there is still
// work if stream_ is stale.
void SdlBackend::FlushSpan() {
    if (spanPending_) {
        spanPending_ = false;
        damage_.Finish();
    } else if (!streamStale_) {
        return;  // the damage of the last frame is uploaded already
    }
    // Offscreen there is no texture to fill; surface_ already holds the frame.
    if (!stream_) return;
    auto upload = [&](const SDL_Rect& r) {
        // SDL wants the address of the rectangle's first pixel along with the pitch of the whole
        // surface. With a pitch of 2880, x = 32 and y = 64 start at 64 * 2880 + 32 * 4 = 184448.
        const auto* at = static_cast<const uint8_t*>(surface_->pixels) +
                         static_cast<size_t>(r.y) * surface_->pitch + static_cast<size_t>(r.x) * 4;
        if (SDL_UpdateTexture(stream_, &r, at, surface_->pitch) != 0) {
            static bool warned = false;
            if (!warned) Log::Warning(std::string("[Render] frame upload failed: ") + SDL_GetError());
            warned = true;
        }
    };
    // The whole upload covers this frame's damage as well, so the rectangles need no pass of their
    // own.
    if (streamStale_) {
        upload({0, 0, kScreenWidth, kScreenHeight});
        streamStale_ = false;
        showPending_ = true;
        return;
    }
    // With no damage the loop does not touch showPending_, which is how an unchanged frame goes
    // unshown.
    for (const DamageRedraw::Rect& d : damage_.damaged()) {
        if (d.x0 >= d.x1 || d.y0 >= d.y1) continue;
        upload({d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0});
        showPending_ = true;
    }
}

// Records in changed_ whether anything new is shown, and takes the request back before presenting
// so that it is served once.
void SdlBackend::ShowWindow() {
    changed_ = showPending_;
    if (!showPending_) return;
    showPending_ = false;
    // The frame texture goes to the window through the logical size, which letterboxes it.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, stream_ ? stream_ : frame_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++presents_;
    // ReadPixels reads from the current target, so frame_ has to be selected again after drawing
    // to the window.
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
}

// Keeps the picture on screen while a frame lacks pictures. The span calls are still drawn, since
// their arrays do not outlast the frame and the next one is compared with this one. Its damage
// list will be replaced before any upload, hence the stale mark. Calls held for frame_ are simply
// dropped by the next BeginFrame.
void SdlBackend::Withhold() {
    if (spanTarget_ && spanPending_) {
        spanPending_ = false;
        damage_.Finish();
        streamStale_ = true;  // the frame shown next takes the whole surface
    }
    // Set although nothing was shown, so that the unfinished frame is not taken for an unchanged
    // one.
    changed_ = true;
}

void SdlBackend::Present() {
    if (!Usable()) return;
    if (picturesMissing_ && window_) {
        Withhold();
        return;
    }
    if (spanTarget_) FlushSpan();
    if (window_) {
        if (!spanTarget_) FlushHeld();
        ShowWindow();
    } else if (!spanTarget_) {
        SDL_RenderPresent(renderer_);
        ++presents_;
    }
}

void SdlBackend::Expose(bool contentsLost) {
    if (!window_) return;
    showPending_ = true;
    if (contentsLost) {
        // The hash no longer vouches for frame_, so the next flush replays its calls even if they
        // are the same.
        drawnValid_ = false;
        // surface_ lies in main memory and is still good, so a full upload is enough and nothing
        // is rasterized again.
        streamStale_ = true;
    }
}

// Flushes first, so the pixels are those of the frame in progress. The flush leaves showPending_
// set for a later Present.
bool SdlBackend::ReadPixels(uint8_t* rgba) {
    if (!rgba || !Usable()) return false;
    if (spanTarget_) {
        FlushSpan();
        // Copied row by row, because the surface's pitch may be wider than the 2880 bytes of a
        // packed row.
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(rgba + static_cast<size_t>(y) * kScreenWidth * 4,
                        static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                        static_cast<size_t>(kScreenWidth) * 4);
        return true;
    }
    // Both paths read the 720 x 1280 frame: the surface offscreen, the target texture in a window.
    if (window_) FlushHeld();
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba, kScreenWidth * 4) != 0) {
        Log::Warning(std::string("[Render] reading pixels failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

glm::vec2 SdlBackend::WindowToLogical(float x, float y) const {
    // Without a window the logical size stands in, so the scale is 1 and only y is turned over:
    // (10, 20) becomes (10, 1260).
    int w = kScreenWidth, h = kScreenHeight;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return LetterboxToLogical(x, y, w, h);
}

// Finds or makes the cache entry for a texture, by id. The pointer leads into cache_, so it is for
// use within the current call only.
const SdlBackend::CachedTexture* SdlBackend::Upload(const std::shared_ptr<Texture>& t) {
    auto it = cache_.find(t->id());
    if (it != cache_.end()) return &it->second;
    if (!waitForPictures_ && background::Threads() && !t->decoded()) {
        // Left out of this frame; the decode is asked for in case nothing has asked yet.
        t->DecodeAsync();
        // Nothing is cached, so the next frame looks again. The flag makes Present withhold this
        // frame in a window.
        picturesMissing_ = true;
        return nullptr;
    }
    CachedTexture entry{t, nullptr, false, {}};
    if (SDL_Surface* s = t->surface()) {
        // The span path borrows the picture's own pixels without a copy, while SDL makes a texture
        // of its own that the cache must destroy.
        if (spanTarget_)
            entry.pixels = {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch};
        else
            entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.opaque = t->opaque();
    }
    // A failed upload is remembered too, so the warning (and the attempt) is not repeated per frame.
    if (!entry.texture && !entry.pixels.pixels)
        Log::Warning("[Render] texture upload failed for \"" + t->name() + "\": " + SDL_GetError());
    return &cache_.emplace(t->id(), std::move(entry)).first->second;
}

// The cache does not keep a Texture alive. Once its owners let go, the entry is removed here,
// along with any pixel pointer that went stale with it.
void SdlBackend::DropExpiredUploads() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
