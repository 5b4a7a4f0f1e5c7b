#include "engine/render/frame_prefix_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace eng {
namespace {

inline uint64_t Mix(uint64_t h, uint64_t w) { return std::rotl(h ^ w, 29) * 0x9E3779B97F4A7C15ull; }

}  // namespace

uint64_t FramePrefixCache::Hash(uint64_t textureId, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, bool blend) {
    uint64_t h = Mix(0x51ed270b27u, textureId);
    h = Mix(h, (static_cast<uint64_t>(indexCount) << 1) | (blend ? 1u : 0u));
    if (indexCount <= 0) return h;
    const int base = indices[0];
    for (int i = 0; i < indexCount; ++i) {
        const int k = indices[i];
        // Indices count relative to the call's first one: the same faces stored further along the
        // shared buffer are the same call.
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(k - base)));
        if (k < 0 || k >= vertexCount) continue;
        uint64_t a, b;
        uint32_t c;
        static_assert(sizeof(SDL_Vertex) == 20);
        std::memcpy(&a, reinterpret_cast<const char*>(&vertices[k]), 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&vertices[k]) + 8, 8);
        std::memcpy(&c, reinterpret_cast<const char*>(&vertices[k]) + 16, 4);
        h = Mix(Mix(Mix(h, a), b), c);
    }
    return h;
}

void FramePrefixCache::BeginFrame(SDL_Color color) {
    inFrame_ = true;
    clear_ = color;
    held_.clear();
    hashes_.clear();
    reused_ = 0;
    uint32_t packed;
    std::memcpy(&packed, &color, 4);
    clearHash_ = Mix(0xc1ea5u, packed);
    hashes_.push_back(clearHash_);
    holding_ = keptHashes_.size() > 1 && keptHashes_[0] == clearHash_;
    if (!holding_) {
        keptHashes_.clear();
        raster_.Clear(clear_);
    }
}

void FramePrefixCache::Execute(const Call& c) {
    raster_.DrawTriangles(c.textured ? &c.texture : nullptr, c.vertices, c.vertexCount, c.indices, c.indexCount,
                          c.blend);
}

void FramePrefixCache::DrawHeldFromScratch() {
    raster_.Clear(clear_);
    for (const Call& c : held_) Execute(c);
    held_.clear();
    holding_ = false;
    keptHashes_.clear();  // the copy no longer matches what is on screen
}

void FramePrefixCache::Keep() {
    const PixelView& t = raster_.target();
    const size_t rowPixels = static_cast<size_t>(t.width);
    kept_.resize(rowPixels * static_cast<size_t>(t.height));
    for (int y = 0; y < t.height; ++y) std::copy_n(t.Row(y), rowPixels, kept_.data() + rowPixels * y);
    keptHashes_.assign(hashes_.begin(), hashes_.end());
    raster_.ResetWritten();
}

void FramePrefixCache::Draw(const PixelView* texture, uint64_t textureId, const SDL_Vertex* vertices,
                            int vertexCount, const int* indices, int indexCount, bool blend) {
    if (!inFrame_) BeginFrame(clear_);
    const uint64_t h = Hash(texture ? textureId : 0, vertices, vertexCount, indices, indexCount, blend);
    const size_t at = hashes_.size();
    hashes_.push_back(h);
    const Call call{texture ? *texture : PixelView{}, texture != nullptr, vertices, vertexCount, indices,
                    indexCount, blend};
    if (holding_) {
        if (at < keptHashes_.size() && keptHashes_[at] == h) {
            held_.push_back(call);
            if (at + 1 == keptHashes_.size()) {
                // The whole kept run matched: its pixels come back, only where later calls of the
                // frame before drew over them (the rest of the target still shows them).
                const PixelView& t = raster_.target();
                const size_t rowPixels = static_cast<size_t>(t.width);
                const auto& written = raster_.written();
                for (int y = 0; y < t.height; ++y) {
                    const SoftRasterizer::RowSpan& r = written[static_cast<size_t>(y)];
                    if (r.first < r.last)
                        std::copy(kept_.data() + rowPixels * y + r.first, kept_.data() + rowPixels * y + r.last,
                                  t.Row(y) + r.first);
                }
                raster_.ResetWritten();
                reused_ = static_cast<int>(held_.size());
                held_.clear();
                holding_ = false;
            }
            return;
        }
        DrawHeldFromScratch();
    }
    Execute(call);
    // Two frames in a row began with these calls: keep a copy, so the next one can start from it.
    if (hashes_.size() == keepAt_ && keepAt_ > keptHashes_.size() && lastHashes_.size() >= keepAt_ &&
        std::equal(hashes_.begin(), hashes_.end(), lastHashes_.begin()))
        Keep();
}

void FramePrefixCache::Finish() {
    if (!inFrame_) return;
    if (holding_) DrawHeldFromScratch();
    // The run this frame shares with the one before is where the next copy is taken.
    const size_t n = std::min(hashes_.size(), lastHashes_.size());
    size_t same = 0;
    while (same < n && hashes_[same] == lastHashes_[same]) ++same;
    keepAt_ = same;
    lastHashes_.swap(hashes_);
    reusedLast_ = reused_;
    inFrame_ = false;
}

}  // namespace eng
