#include "engine/render/damage_redraw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng {
namespace {

inline uint64_t Mix(uint64_t h, uint64_t w) { return std::rotl(h ^ w, 29) * 0x9E3779B97F4A7C15ull; }

// Beyond this many separate rectangles, the two whose merging adds the least area are merged.
constexpr size_t kMaxRects = 24;

bool Overlap(const DamageRedraw::Rect& a, const DamageRedraw::Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

DamageRedraw::Rect Union(const DamageRedraw::Rect& a, const DamageRedraw::Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

void DamageRedraw::BeginFrame(SDL_Color color) {
    inFrame_ = true;
    clear_ = color;
    calls_.clear();
    triangles_.clear();
}

void DamageRedraw::Draw(const PixelView* texture, uint64_t textureId, const SDL_Vertex* vertices, int vertexCount,
                        const int* indices, int indexCount, bool blend) {
    if (!inFrame_) BeginFrame(clear_);
    if (!vertices || !indices || indexCount < 3) return;
    // Whole pixels with a pixel to spare: vertices snap by truncation.
    auto lo = [](float f) { return static_cast<int>(std::clamp(std::floor(f), -1e6f, 1e6f)) - 1; };
    auto hi = [](float f) { return static_cast<int>(std::clamp(std::ceil(f), -1e6f, 1e6f)) + 2; };
    static_assert(sizeof(SDL_Vertex) == 20);
    const uint64_t callKey = Mix(Mix(0x51ed270b27u, texture ? textureId : 0), blend ? 1u : 0u);
    Rect callBox{0, 0, 0, 0};
    bool any = false;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        // What the triangle draws and where: its vertices, and its index pattern (which corners it
        // shares with its neighbours decides whether two triangles are copied as one rectangle).
        uint32_t shared = 0;  // which corners are the same vertex as one of the triangle before
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 3 && t >= 3; ++p)
                if (indices[t + c] == indices[t - 3 + p]) shared |= 1u << (c * 3 + p);
        uint64_t h = Mix(callKey, shared);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int c = 0; c < 3; ++c) {
            const int k = indices[t + c];
            if (k < 0 || k >= vertexCount) continue;
            const SDL_Vertex& v = vertices[k];
            uint64_t a, b;
            uint32_t col;
            std::memcpy(&a, reinterpret_cast<const char*>(&v), 8);
            std::memcpy(&b, reinterpret_cast<const char*>(&v) + 8, 8);
            std::memcpy(&col, reinterpret_cast<const char*>(&v) + 16, 4);
            h = Mix(Mix(Mix(h, a), b), col);
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        const Rect box = x0 <= x1 ? Rect{lo(x0), lo(y0), hi(x1), hi(y1)} : Rect{0, 0, 0, 0};
        triangles_.push_back({h, box});
        if (box.x0 < box.x1) {
            callBox = any ? Union(callBox, box) : box;
            any = true;
        }
    }
    calls_.push_back(Call{texture ? *texture : PixelView{}, texture != nullptr, vertices, vertexCount, indices,
                          indexCount, blend, callBox});
}

void DamageRedraw::Damage(const Rect& r) {
    const PixelView& t = raster_.target();
    Rect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, t.width), std::min(r.y1, t.height)};
    if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
    // Rectangles that meet become one, so no pixel is drawn twice.
    for (size_t i = 0; i < damage_.size();) {
        if (Overlap(damage_[i], c)) {
            c = Union(c, damage_[i]);
            damage_[i] = damage_.back();
            damage_.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    damage_.push_back(c);
    while (damage_.size() > kMaxRects) {
        auto area = [](const Rect& r) { return static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0); };
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < damage_.size(); ++i)
            for (size_t j = i + 1; j < damage_.size(); ++j) {
                const int64_t extra = area(Union(damage_[i], damage_[j])) - area(damage_[i]) - area(damage_[j]);
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        const Rect merged = Union(damage_[bi], damage_[bj]);
        damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bj));
        damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bi));
        Damage(merged);  // it may now meet others
    }
}

void DamageRedraw::Finish() {
    if (!inFrame_) return;
    inFrame_ = false;
    damage_.clear();
    const PixelView& t = raster_.target();
    if (!valid_ || !SameColor(clear_, lastClear_)) {
        damage_.push_back({0, 0, t.width, t.height});
    } else {
        // The triangles of both frames in drawing order, matched up in order: a triangle that finds
        // no equal partner damages where it lies (an added, dropped or changed one). Where nothing
        // is damaged the same triangles cover each pixel in the same order, so it keeps its colour.
        const Seen* a = triangles_.data();
        const Seen* b = lastTriangles_.data();
        const size_t n = triangles_.size(), m = lastTriangles_.size();
        constexpr size_t kLookAhead = 64;
        size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (a[i].hash == b[j].hash) {
                ++i;
                ++j;
                continue;
            }
            size_t k = j + 1, l = i + 1;
            while (k < m && k <= j + kLookAhead && b[k].hash != a[i].hash) ++k;
            while (l < n && l <= i + kLookAhead && a[l].hash != b[j].hash) ++l;
            const bool inOld = k < m && b[k].hash == a[i].hash, inNew = l < n && a[l].hash == b[j].hash;
            if (inOld && (!inNew || k - j <= l - i)) {
                for (; j < k; ++j) Damage(b[j].box);  // dropped
            } else if (inNew) {
                for (; i < l; ++i) Damage(a[i].box);  // added
            } else {
                Damage(a[i++].box);  // changed
                Damage(b[j++].box);
            }
        }
        for (; i < n; ++i) Damage(a[i].box);
        for (; j < m; ++j) Damage(b[j].box);
    }
    redrawn_ = 0;
    for (const Rect& d : damage_) {
        raster_.SetClip(d.x0, d.y0, d.x1, d.y1);
        raster_.Clear(clear_);
        for (const Call& c : calls_) {
            if (!Overlap(c.box, d)) continue;
            raster_.DrawTriangles(c.textured ? &c.texture : nullptr, c.vertices, c.vertexCount, c.indices,
                                  c.indexCount, c.blend);
        }
        redrawn_ += static_cast<int64_t>(d.x1 - d.x0) * (d.y1 - d.y0);
    }
    raster_.SetClip(0, 0, t.width, t.height);
    lastTriangles_.swap(triangles_);
    lastClear_ = clear_;
    valid_ = true;
}

}  // namespace eng
