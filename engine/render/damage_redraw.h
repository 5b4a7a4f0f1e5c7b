#pragma once
// DamageRedraw: redraws only where the frame changed. Most of a frame is drawn exactly as the frame
// before (the background, the board, resting tiles, the idle interface), and the target still
// holds the frame before. The draw calls of a frame are held until Finish; their triangles, in
// drawing order, are matched up in order with those of the frame before (equal: the same texture by
// id, blending, vertices and shared corners). A triangle left without a partner (added, dropped or
// changed) damages the screen rectangle it covers. Only the damaged
// rectangles are cleared and drawn again, each with every call that reaches into it, clipped to it,
// which makes them exactly what a whole redraw would make there. Large damage is cut into bands of
// rows drawn on four threads at once.
//
// Calls are held, so the arrays a call points to must stay valid until Finish (the render system
// keeps them until the next frame is prepared).
#include <cstdint>
#include <vector>

#include "engine/render/soft_rasterizer.h"

namespace eng {

class DamageRedraw {
  public:
    explicit DamageRedraw(SoftRasterizer& raster) : raster_(raster) {}

    // Starts a frame cleared to `color`.
    void BeginFrame(SDL_Color color);
    // One draw call, as SoftRasterizer::DrawTriangles; `textureId` 0 for flat colour.
    void Draw(const PixelView* texture, uint64_t textureId, const SDL_Vertex* vertices, int vertexCount,
              const int* indices, int indexCount, bool blend);
    // Draws the damaged parts; the target then holds the whole frame. Further calls do nothing
    // until the next BeginFrame.
    void Finish();
    // The next frame is drawn whole (the target was changed by someone else).
    void Invalidate() { valid_ = false; }

    // Pixels cleared and drawn again by the last frame (the whole target when nothing was kept).
    int64_t redrawnPixels() const { return redrawn_; }

    // Threads that share the drawing of large damage (the caller among them).
    static constexpr int kBandThreads = 4;

    struct Rect {
        int x0, y0, x1, y1;  // [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1
    };
    // The rectangles the last Finish drew again (none when the frame was as the one before).
    const std::vector<Rect>& damaged() const { return damage_; }

  private:
    struct Call {
        PixelView texture;
        bool textured;
        const SDL_Vertex* vertices;
        int vertexCount;
        const int* indices;
        int indexCount;
        bool blend;
        Rect box;  // of all its triangles
        size_t firstTriangle;
    };
    struct Seen {
        uint64_t hash;
        Rect box;
    };
    // Clears `r` and draws into it every call that reaches into it.
    void DrawRect(SoftRasterizer& raster, std::vector<int>& scratch, const Rect& r) const;
    void Damage(const Rect& r);  // marks the cells it touches
    void BuildRects();           // damage_ from the marked cells
    static constexpr int kCell = 32;  // damage is kept per cell of 32 x 32 pixels

    SoftRasterizer& raster_;
    bool inFrame_ = false;
    bool valid_ = false;  // the target holds the frame described by last_
    SDL_Color clear_{0, 0, 0, 0}, lastClear_{0, 0, 0, 0};
    std::vector<Call> calls_;
    std::vector<Seen> triangles_;  // this frame's, call after call
    std::vector<Seen> lastTriangles_;
    std::vector<Rect> damage_;
    std::vector<uint8_t> cells_;
    std::vector<size_t> open_, next_;  // rectangles still growing, by index into damage_
    int cellsX_ = 0, cellsY_ = 0;
    std::vector<int> scratch_;  // the indices of a call that reach into one damaged rectangle
    std::vector<Rect> tasks_;   // damaged rectangles cut into bands of rows
    struct Worker {
        SoftRasterizer raster;
        std::vector<int> scratch;
    };
    std::vector<Worker> workers_ = std::vector<Worker>(kBandThreads);  // one per band thread
    int64_t redrawn_ = 0;
};

}  // namespace eng
