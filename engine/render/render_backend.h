#pragma once
// RenderBackend: the thin drawing contract the render system speaks. Everything is already
// projected: triangles in logical pixels of the 720 x 1280 screen, top-left origin, y down (SDL's
// convention), one texture per call. Backends: SdlBackend (window or offscreen), NullBackend.
#include <cstdint>
#include <memory>

#include <SDL_render.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace eng {

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    // A short name for logs ("sdl-window", "sdl-offscreen", "null").
    virtual const char* name() const = 0;
    // Starts a frame: clears the logical screen to `color` (RGBA 0..1).
    virtual void BeginFrame(const glm::vec4& color) = 0;
    // Draws `indexCount` indices (triangles) into `vertices`; `texture` nullptr draws flat colour.
    // The arrays stay valid until the frame is presented or read back (a backend may hold calls).
    virtual void DrawTriangles(const std::shared_ptr<Texture>* texture, const SDL_Vertex* vertices,
                               int vertexCount, const int* indices, int indexCount) = 0;
    // Shows the frame. A window backend shows nothing when the frame equals the one on screen.
    virtual void Present() = 0;
    // False when the last Present showed nothing new, so the loop may rest until something happens.
    virtual bool frameChanged() const { return true; }
    // The window must be shown again at the next Present even if the frame is the same (it was
    // uncovered or resized); `contentsLost`: what was drawn before is gone and is drawn again.
    virtual void Expose(bool contentsLost) { (void)contentsLost; }
    // False when nothing would come of drawing (a null backend that is not counting): the render
    // system then skips preparing frames altogether.
    virtual bool wantsFrames() const { return true; }
    // True when frames become pixels: pictures are then worth decoding ahead of their first draw.
    virtual bool drawsPixels() const { return true; }
    // Copies the drawn logical screen into `rgba` (720 * 1280 * 4 bytes, rows top first).
    // False, with a warning the first time, where the backend cannot read back.
    virtual bool ReadPixels(uint8_t* rgba) = 0;
    // A window position in pixels to logical screen points (origin bottom-left, y up).
    virtual glm::vec2 WindowToLogical(float x, float y) const = 0;
};

}  // namespace eng
