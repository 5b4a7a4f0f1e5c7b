#pragma once
// SoftRasterizer: fills triangles into a 32-bit RGBA pixel buffer on the CPU, span by span, with
// no division per pixel. It keeps the rules of SDL's software renderer, so its frames look the
// same: vertices snap to whole pixels, a pixel is covered when its centre is inside (top-left fill
// rule), texture coordinates are interpolated in whole texels and sampled nearest, colours
// modulate the texture as c * t / 255, and blending is "source over" on straight alpha. A pair of
// triangles forming an upright rectangle is copied as a rectangle, as SDL does.
//
// Implemented: flat and textured triangles with per-vertex colour, opaque or blended; clipping to
// the target. Missing: filtering, wrapping (coordinates are clamped to the texture), other blend
// modes.
#include <cstdint>
#include <vector>

#include <SDL_render.h>

namespace eng {

// Pixels of a texture or a target: rows of 32-bit RGBA (bytes R, G, B, A in memory).
struct PixelView {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes per row

    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch); }
};

class SoftRasterizer {
  public:
    // Draws into `target` from now on (the view must outlive the draws); the clip becomes the target.
    void SetTarget(const PixelView& target) {
        target_ = target;
        SetClip(0, 0, target.width, target.height);
    }
    // Limits every draw (and Clear) to the pixels [x0, x1) x [y0, y1) of the target. Pixels inside
    // come out exactly as an unclipped draw makes them.
    void SetClip(int x0, int y0, int x1, int y1);
    const PixelView& target() const { return target_; }

    // Every pixel (of the clip) to one colour, no blending.
    void Clear(SDL_Color color);
    // `indexCount` indices into `vertices` (positions in target pixels, texture coordinates 0..1).
    // `texture` nullptr draws the vertex colours; `blend` false writes the pixels as they are.
    void DrawTriangles(const PixelView* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, bool blend);

    // True: every pixel goes through the one-pixel-at-a-time path, the reference the fast paths
    // (several pixels blended at once, chunks of gathered texels, skipped transparent blocks) are
    // checked against. Both give the same pixels.
    void SetPlainFill(bool plain) { plain_ = plain; }

    // Pixels written by draws so far, a running count (a cheap measure of fill cost).
    uint64_t pixelsFilled() const { return pixelsFilled_; }

  private:
    // Two triangles that make one upright rectangle: drawn as a scaled copy, the way SDL copies a
    // rectangle (texel = first + i * size / pixels, in 16.16 steps). False when they are not one.
    bool TryRectangle(const PixelView* texture, const SDL_Vertex* vertices, int vertexCount, const int* idx,
                      bool blend);
    void Triangle(const PixelView* texture, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                  bool blend);

    PixelView target_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    uint64_t pixelsFilled_ = 0;
    bool plain_ = false;
    std::vector<int> columns_;  // a rectangle's source column per destination column (kept, not freed)
};

}  // namespace eng
