#pragma once
// FramePrefixCache: keeps the part of the frame that did not change. Most of a frame is drawn
// exactly as the frame before (the background, the board, resting tiles, the idle interface); the
// cache keeps a copy of the pixels after the longest run of draw calls that two frames in a row
// began with, and when a frame begins with the same calls again it copies those pixels back
// instead of drawing them. A call is the same when its texture (by id), blending and every vertex
// it uses are the same.
//
// Calls are held back until the frame shows whether they match, so the arrays a call points to
// must stay valid until Finish (the render system keeps them until the next frame is prepared).
#include <cstdint>
#include <vector>

#include "engine/render/soft_rasterizer.h"

namespace eng {

class FramePrefixCache {
  public:
    explicit FramePrefixCache(SoftRasterizer& raster) : raster_(raster) {}

    // Starts a frame cleared to `color`.
    void BeginFrame(SDL_Color color);
    // One draw call, as SoftRasterizer::DrawTriangles; `textureId` 0 for flat colour.
    void Draw(const PixelView* texture, uint64_t textureId, const SDL_Vertex* vertices, int vertexCount,
              const int* indices, int indexCount, bool blend);
    // Completes the frame's pixels (before they are shown or read). Further calls do nothing until
    // the next BeginFrame.
    void Finish();

    // Calls of the last frame that were copied back rather than drawn.
    int reusedCalls() const { return reusedLast_; }
    // Calls the kept copy stands for (0: none kept).
    int keptCalls() const { return static_cast<int>(keptHashes_.size()); }

  private:
    struct Call {
        PixelView texture;
        bool textured;
        const SDL_Vertex* vertices;
        int vertexCount;
        const int* indices;
        int indexCount;
        bool blend;
    };
    static uint64_t Hash(uint64_t textureId, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                         int indexCount, bool blend);
    void Execute(const Call& c);
    void DrawHeldFromScratch();
    void Keep();

    SoftRasterizer& raster_;
    bool inFrame_ = false;
    bool holding_ = false;  // nothing drawn yet this frame: calls matching the copy are held
    SDL_Color clear_{0, 0, 0, 0};
    uint64_t clearHash_ = 0;
    std::vector<Call> held_;
    std::vector<uint64_t> hashes_;      // this frame's calls, the clear first
    std::vector<uint64_t> lastHashes_;  // the frame before
    std::vector<uint64_t> keptHashes_;  // what the copy stands for
    std::vector<uint32_t> kept_;        // the copy's pixels
    size_t keepAt_ = 0;                 // take a copy once this many calls match the frame before
    int reused_ = 0, reusedLast_ = 0;
};

}  // namespace eng
