/*
 * Draws triangle batches into a 720 x 1280 frame, either through an SDL renderer (window or
 * offscreen surface) or, when spanTarget_ is set, through damage_ and the pixels of surface_. The
 * constructor falls back from window to offscreen; if neither opens, the drawing calls do nothing
 * after one warning. A frame runs BeginFrame, DrawTriangles for each batch, then Present or
 * ReadPixels. Textures are converted at first use and cached by id, and BeginFrame drops entries
 * whose texture is gone.
 */
#include "engine/render/sdl_backend.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/screen.h"

namespace eng {
namespace {

// Same rounding as the scene colours use, so a clear colour and a face of equal value get the same
// byte.
Uint8 ToByte(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<Uint8>(c * 255.0f + 0.5f);
}

// These drivers accept windows that nobody can see. The null test comes first because strcmp must
// not get a null pointer.
bool HeadlessVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
           SDL_GetNumVideoDisplays() < 1;
}

}  // namespace

SdlBackend::SdlBackend(Options options) {
    bool opened = false;
    if (options.mode != Mode::Offscreen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Warning(std::string("[Render] no video subsystem, drawing offscreen: ") + SDL_GetError());
        } else {
            // Recorded even if the window then fails to open, so the destructor balances the init.
            videoInitialised_ = true;
            // Mode::Window tries for a window even on a headless driver; the remaining mode goes
            // offscreen there.
            if (options.mode == Mode::Window || !HeadlessVideoDriver()) opened = OpenWindow(options.title);
        }
    }
    if (!opened) opened = OpenOffscreen(options.offscreenRasterizer);
    redrawWhole_ = options.redrawWhole;
    if (!opened) Log::Error(std::string("[Render] no renderer could be created: ") + SDL_GetError());
}

// Order matters: textures belong to the renderer and go before it, and the surface or window it
// draws to goes after it.
SdlBackend::~SdlBackend() {
    for (auto& [id, c] : cache_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    cache_.clear();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::OpenWindow(const std::string& title) {
    // Fit the portrait screen into the desktop: 90% of the usable height, 9:16, narrower if need be.
    int h = kScreenHeight / 2, w = kScreenWidth / 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        h = static_cast<int>(usable.h * 0.9f);
        // Multiplies before dividing, since 720 / 1280 is 0 in integers. A usable area of 1920 x
        // 1000 gives h = 900 and w = 506. At 400 x 1000, 506 exceeds 360, so w becomes 360 and h
        // 640.
        w = h * kScreenWidth / kScreenHeight;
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
    if (renderer_) {
        // The frame is drawn into a texture of the logical size, so its pixels do not depend on
        // how large the window is.
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kScreenWidth,
                                   kScreenHeight);
    }
    if (!renderer_ || !frame_) {
        Log::Warning(std::string("[Render] window renderer failed, drawing offscreen: ") + SDL_GetError());
        if (frame_) SDL_DestroyTexture(frame_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        // Cleared so that the offscreen fallback starts clean and the destructor does not free
        // them twice; window_ also decides what Present and name() do.
        frame_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        return false;
    }
    // The logical size is set while the window is still the target. After that, drawing stays
    // redirected to frame_ except during Present.
    SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

bool SdlBackend::OpenOffscreen(Rasterizer rasterizer) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return false;
    // The span path creates no SDL renderer: renderer_ stays null, and spanTarget_ must be tested
    // before any renderer call.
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

// Expired uploads are dropped here, before the first draw, so no entry disappears in the middle of
// a frame.
void SdlBackend::BeginFrame(const glm::vec4& color) {
    if (!Usable()) return;
    DropExpiredUploads();
    if (spanTarget_) {
        if (redrawWhole_) damage_.Invalidate();
        damage_.BeginFrame({ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)});
        return;
    }
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    // Clear overwrites (no blending), so a translucent background stays as given.
    SDL_RenderClear(renderer_);
}

// Blending is used only where needed: a call is opaque if its texture has no translucent pixel and
// its vertices all have alpha 255. A null texture means flat vertex colours.
void SdlBackend::DrawTriangles(const std::shared_ptr<Texture>* texture, const SDL_Vertex* vertices,
                               int vertexCount, const int* indices, int indexCount) {
    if (indexCount <= 0 || vertexCount <= 0 || !Usable()) return;
    SDL_Texture* tex = nullptr;
    const PixelView* pixels = nullptr;
    bool opaque = true;
    if (texture && *texture) {
        const CachedTexture* c = Upload(*texture);
        if (!c) return;
        if (spanTarget_ ? !c->pixels.pixels : !c->texture) return;  // could not be uploaded: not drawn
        tex = c->texture;
        pixels = &c->pixels;
        opaque = c->opaque;
    }
    // One vertex with alpha 254 makes the whole call blend. Indices outside the vertex array are
    // skipped, so the scan never reads past it.
    for (int i = 0; opaque && i < indexCount; ++i) {
        const int v = indices[i];
        if (v >= 0 && v < vertexCount && vertices[v].color.a != 255) opaque = false;
    }
    if (spanTarget_) {
        damage_.Draw(pixels, texture && *texture ? (*texture)->id() : 0, vertices, vertexCount, indices, indexCount,
                     !opaque);
        return;
    }
    // SDL takes the blend mode from the texture if there is one and from the renderer otherwise.
    // Both keep their last mode, so it is set again on each call.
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

void SdlBackend::Present() {
    if (spanTarget_) damage_.Finish();
    if (!Usable() || spanTarget_) return;
    if (window_) {
        // The frame texture goes to the window through the logical size, which letterboxes it.
        SDL_SetRenderTarget(renderer_, nullptr);
        // The black clear paints the letterbox bars, which the copy of the frame does not cover.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        // Back to the frame texture, or the next frame would be drawn straight into the window.
        SDL_SetRenderTarget(renderer_, frame_);
    } else {
        SDL_RenderPresent(renderer_);
    }
}

bool SdlBackend::ReadPixels(uint8_t* rgba) {
    if (!rgba || !Usable()) return false;
    if (spanTarget_) {
        // Screenshot reads without presenting, so the frame has to be finished here as well as in
        // Present.
        damage_.Finish();
        // Copied row by row because the surface's pitch may exceed the 2880 bytes of a packed row.
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(rgba + static_cast<size_t>(y) * kScreenWidth * 4,
                        static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                        static_cast<size_t>(kScreenWidth) * 4);
        return true;
    }
    // Both paths read the 720 x 1280 frame: the surface offscreen, the target texture in a window.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba, kScreenWidth * 4) != 0) {
        Log::Warning(std::string("[Render] reading pixels failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

glm::vec2 SdlBackend::WindowToLogical(float x, float y) const {
    // Offscreen keeps the logical size, so the mapping only flips y: (100, 200) becomes (100,
    // 1080).
    int w = kScreenWidth, h = kScreenHeight;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return LetterboxToLogical(x, y, w, h);
}

const SdlBackend::CachedTexture* SdlBackend::Upload(const std::shared_ptr<Texture>& t) {
    auto it = cache_.find(t->id());
    // Failed entries are found here too, so the caller has to check that the entry holds something
    // drawable.
    if (it != cache_.end()) return &it->second;
    CachedTexture entry{t, nullptr, false, {}};
    if (SDL_Surface* s = t->surface()) {
        // The span path keeps a pointer into the texture's own surface, while SDL gets a converted
        // copy that this class must destroy.
        if (spanTarget_)
            entry.pixels = {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch};
        else
            entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        // Texture surfaces are RGBA32, so alpha is every fourth byte.
        entry.opaque = true;
        SDL_LockSurface(s);
        // The break leaves only the current row; the loop condition then ends the scan. For pixel
        // x = 2 the alpha is byte 11 of the row.
        for (int y = 0; y < s->h && entry.opaque; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x)
                if (row[x * 4 + 3] != 255) {
                    entry.opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(s);
    }
    // A failed upload is remembered too, so the warning (and the attempt) is not repeated per frame.
    if (!entry.texture && !entry.pixels.pixels)
        Log::Warning("[Render] texture upload failed for \"" + t->name() + "\": " + SDL_GetError());
    return &cache_.emplace(t->id(), std::move(entry)).first->second;
}

// The cache does not keep textures alive, it only notices that the source has expired. erase
// returns the next entry, so the iterator advances only when nothing was removed.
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
