#pragma once
// SdlBackend: draws with SDL_Renderer, either into a window or offscreen.
//
// Window: opens a resizable portrait window sized to fit the desktop (90% of the usable height,
// 9:16), draws each frame into a 720 x 1280 target texture and letterboxes it into the window at
// Present (SDL_RenderSetLogicalSize), so frames and screenshots are always exactly 720 x 1280.
// Offscreen (no display, or SDL_VIDEODRIVER dummy/offscreen): a 720 x 1280 RGBA surface filled by
// our span rasterizer (SoftRasterizer), which keeps the rules of SDL's software renderer at a
// fraction of its cost; Options::offscreenRasterizer can ask for SDL's own software renderer
// instead (the reference the tests compare against). The span path draws again only the rectangles
// where the frame's draw calls differ from the frame before (DamageRedraw), so a resting board and
// an idle interface cost nothing. Frames are byte-identical run after run.
//
// A window shows a frame only when it differs from the one on screen: with SDL's renderer the draw
// calls are held until Present and compared with the frame before by a hash of everything they
// draw; with the span rasterizer (Options::windowRasterizer) only the changed rectangles are drawn
// and uploaded into one streaming texture. A still screen then costs no drawing and no present.
//
// Implemented: textured and flat triangles with per-vertex colour and alpha blending (skipped for
// calls that are fully opaque, which the software renderer fills more than twice as fast), an upload
// cache keyed by Texture::id() that drops uploads whose Texture is gone, read-back, window-to-
// logical mapping.
// Missing: depth buffer (the render system sorts faces instead), near-plane clipping (the render
// system drops faces that cross it), shadows and lighting, render scaling quality settings.
// If SDL cannot give a renderer at all, every call logs once and does nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/damage_redraw.h"
#include "engine/render/render_backend.h"
#include "engine/render/soft_rasterizer.h"

struct SDL_Window;
struct SDL_Surface;

namespace eng {

class SdlBackend : public RenderBackend {
  public:
    enum class Mode {
        Auto,       // a window where there is a display, else offscreen
        Window,     // a window (with the dummy video driver: an invisible one, for tests)
        Offscreen,  // software renderer on a surface; needs no video subsystem
    };
    // What fills the offscreen surface.
    enum class Rasterizer {
        Span,         // SoftRasterizer: no division per pixel
        SdlSoftware,  // SDL's software renderer (two 64-bit divisions per pixel)
    };
    // What fills a window's frames (each platform picks the one that is faster there).
    enum class WindowRasterizer {
        Renderer,  // SDL's accelerated renderer, into a 720 x 1280 target texture
        Span,      // SoftRasterizer into memory; changed rectangles uploaded to a streaming texture
    };
    struct Options {
        Mode mode = Mode::Auto;
        std::string title = "Capy Club";
        Rasterizer offscreenRasterizer = Rasterizer::Span;
        WindowRasterizer windowRasterizer = WindowRasterizer::Span;
        // Span rasterizer: every frame is drawn whole, as if nothing had been drawn before (for
        // measuring the rasterizer alone).
        bool redrawWhole = false;
        // Whether a frame waits for a picture a worker is still decoding. Unset: offscreen frames
        // wait, so every run of the same frames draws the same pixels; a window's do not: such a
        // frame is not shown (the window keeps the last whole frame, which a player cannot tell from
        // a frame that took long) and the loop goes on until a frame has all its pictures.
        std::optional<bool> waitForPictures;
    };

    SdlBackend() : SdlBackend(Options{}) {}
    explicit SdlBackend(Options options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* name() const override;
    void BeginFrame(const glm::vec4& color) override;
    void DrawTriangles(const std::shared_ptr<Texture>* texture, const SDL_Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void Present() override;
    bool ReadPixels(uint8_t* rgba) override;
    // Window points (as SDL mouse events give them) to logical points; offscreen: the identity
    // with y flipped.
    glm::vec2 WindowToLogical(float x, float y) const override;
    bool drawsPixels() const override { return ok(); }
    // Also true for a window frame left unshown for its pictures: the loop must not rest on it.
    bool frameChanged() const override { return changed_; }
    void Expose(bool contentsLost) override;

    // True when a renderer exists (draw calls do something).
    bool ok() const { return renderer_ != nullptr || spanTarget_; }
    // True when the offscreen surface is filled by SoftRasterizer.
    bool spanRasterizer() const { return spanTarget_; }
    bool windowed() const { return window_ != nullptr; }
    // The window (nullptr offscreen), e.g. for the desktop loop's title or size.
    SDL_Window* window() const { return window_; }
    // SDL's renderer (nullptr when the span rasterizer draws offscreen).
    SDL_Renderer* renderer() const { return renderer_; }
    // Uploaded textures currently cached.
    size_t cachedTextureCount() const { return cache_.size(); }
    // Span rasterizer: pixels the last frame drew again (the rest was as the frame before).
    int64_t redrawnPixels() const { return damage_.redrawnPixels(); }
    // Frames shown in the window so far (frames equal to the one on screen are not shown).
    uint64_t presents() const { return presents_; }

  private:
    struct CachedTexture {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // no pixel below full alpha: may be drawn without blending
        PixelView pixels;     // span rasterizer: the texture's own pixels (no copy)
    };
    struct HeldCall {
        SDL_Texture* texture;
        const SDL_Vertex* vertices;
        int vertexCount;
        const int* indices;
        int indexCount;
        bool opaque;
    };
    bool OpenWindow(const std::string& title, WindowRasterizer rasterizer);
    void Hold(uint64_t textureId, SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount,
              const int* indices, int indexCount, bool opaque);
    void Issue(SDL_Texture* tex, const SDL_Vertex* vertices, int vertexCount, const int* indices,
               int indexCount, bool opaque);
    void FlushHeld();   // window renderer: draws the held calls into frame_ unless it holds them already
    void FlushSpan();   // span target: draws the damage; in a window uploads it to stream_
    void ShowWindow();  // the finished frame to the window, when it is new or was exposed
    void Withhold();    // a window frame still missing pictures: drawn in memory, not shown
    bool OpenOffscreen(Rasterizer rasterizer);
    const CachedTexture* Upload(const std::shared_ptr<Texture>& t);
    void DropExpiredUploads();
    bool Usable();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen
    SDL_Texture* frame_ = nullptr;    // window renderer: the 720 x 1280 frame, letterboxed at Present
    SDL_Texture* stream_ = nullptr;   // window span: the frame's copy the window shows
    bool spanTarget_ = false;         // offscreen through SoftRasterizer
    bool redrawWhole_ = false;
    SoftRasterizer span_;
    DamageRedraw damage_{span_};  // redraws only where the frame changed
    bool videoInitialised_ = false;
    bool warnedNoRenderer_ = false;
    // Window renderer: this frame's held calls and their hash; the hash of what frame_ holds.
    std::vector<HeldCall> held_;
    bool holding_ = false;
    uint64_t heldHash_ = 0;
    uint64_t drawnHash_ = 0;
    bool drawnValid_ = false;
    glm::vec4 clearColor_{0, 0, 0, 1};
    bool spanPending_ = false;  // span: a frame was begun and not yet drawn
    bool streamStale_ = true;   // window span: stream_ must take the whole surface
    bool showPending_ = true;   // the window does not show the finished frame yet
    bool changed_ = true;       // the last Present showed a new frame
    bool waitForPictures_ = true;
    bool picturesMissing_ = false;  // this frame left out a picture still being decoded
    uint64_t presents_ = 0;
    std::unordered_map<uint64_t, CachedTexture> cache_;
};

}  // namespace eng
