#include "engine/render/soft_rasterizer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "engine/render/span_blend.h"

namespace eng {
namespace {

// Byte order R, G, B, A in memory, whatever the machine's word order.
constexpr bool kLittle = std::endian::native == std::endian::little;
constexpr int kShiftR = kLittle ? 0 : 24;
constexpr int kShiftG = kLittle ? 8 : 16;
constexpr int kShiftB = kLittle ? 16 : 8;
constexpr int kShiftA = kLittle ? 24 : 0;

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r << kShiftR) | (g << kShiftG) | (b << kShiftB) | (a << kShiftA);
}
inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xffu; }

// Vertices on the grid of half pixels, as SDL keeps them: whole pixels times two, so a pixel
// centre (x + 0.5) is the odd number 2x + 1.
struct GridPoint {
    int64_t x, y;
};

inline int64_t Cross(const GridPoint& a, const GridPoint& b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixel centres exactly on a top or left edge belong to the triangle, those on
// other edges to the neighbour, so two triangles sharing an edge never both fill a pixel.
bool IsTopLeft(const GridPoint& a, const GridPoint& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

inline int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

inline bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// floor(n / d) stepped along a span without dividing: the quotient and the remainder move by a
// fixed amount per pixel and the remainder carries.
struct Stepper {
    int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
    void Init(int64_t n, int64_t step, int64_t den) {
        d = den;
        q = FloorDiv(n, den);
        r = n - q * den;
        dq = FloorDiv(step, den);
        dr = step - dq * den;
    }
    inline void Next() {
        q += dq;
        r += dr;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
};

// Source over destination on straight alpha, with SDL's integer rounding.
inline uint32_t Over(uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa, uint32_t dst) {
    if (sa == 255) return Pack(sr, sg, sb, 255);
    if (sa == 0) return dst;
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
    const uint32_t k = 255 - sa;
    return Pack(sr + k * Ch(dst, kShiftR) / 255, sg + k * Ch(dst, kShiftG) / 255, sb + k * Ch(dst, kShiftB) / 255,
                sa + k * Ch(dst, kShiftA) / 255);
}

inline uint32_t Shade(uint32_t t, SDL_Color c, bool modulate, bool blend, uint32_t dst) {
    uint32_t r = Ch(t, kShiftR), g = Ch(t, kShiftG), b = Ch(t, kShiftB), a = Ch(t, kShiftA);
    if (modulate) {
        r = r * c.r / 255;
        g = g * c.g / 255;
        b = b * c.b / 255;
        a = a * c.a / 255;
    }
    return blend ? Over(r, g, b, a, dst) : Pack(r, g, b, a);
}

// One span of a textured triangle. `kRowFixed`: the texture row stays the same along the span (an
// upright rectangle), so it is looked up once.
template <bool kBlend, bool kModulate, bool kRowFixed>
void TexturedSpan(uint32_t* out, int n, const PixelView& tex, Stepper u, Stepper v, SDL_Color c) {
    if constexpr (kRowFixed) {
        const uint32_t* src = tex.Row(static_cast<int>(v.q));
        if constexpr (!kBlend && !kModulate) {
            if (u.dq == 1 && u.dr == 0) {  // texel for pixel: a plain copy
                std::copy_n(src + u.q, n, out);
                return;
            }
        }
        for (int i = 0; i < n; ++i) {
            out[i] = Shade(src[u.q], c, kModulate, kBlend, out[i]);
            u.Next();
        }
    } else {
        for (int i = 0; i < n; ++i) {
            out[i] = Shade(tex.Row(static_cast<int>(v.q))[u.q], c, kModulate, kBlend, out[i]);
            u.Next();
            v.Next();
        }
    }
}

// Texels outside the texture (a coordinate rounded past an edge) read the nearest edge texel.
void ClampedSpan(uint32_t* out, int n, const PixelView& tex, Stepper u, Stepper v, SDL_Color c, bool modulate,
                 bool blend) {
    const int64_t maxU = tex.width - 1, maxV = tex.height - 1;
    for (int i = 0; i < n; ++i) {
        const int64_t tu = std::clamp<int64_t>(u.q, 0, maxU), tv = std::clamp<int64_t>(v.q, 0, maxV);
        out[i] = Shade(tex.Row(static_cast<int>(tv))[tu], c, modulate, blend, out[i]);
        u.Next();
        v.Next();
    }
}

template <bool kBlend, bool kModulate>
void DispatchSpan(uint32_t* out, int n, const PixelView& tex, const Stepper& u, const Stepper& v, int64_t nu,
                  int64_t nv, SDL_Color c) {
    // The coordinates move linearly, so the first and last pixel bound the whole span.
    const int64_t u0 = u.q, u1 = FloorDiv(nu + (n - 1) * (u.dq * u.d + u.dr), u.d);
    const int64_t v0 = v.q, v1 = FloorDiv(nv + (n - 1) * (v.dq * v.d + v.dr), v.d);
    if (std::min(u0, u1) < 0 || std::max(u0, u1) >= tex.width || std::min(v0, v1) < 0 || std::max(v0, v1) >= tex.height) {
        ClampedSpan(out, n, tex, u, v, c, kModulate, kBlend);
    } else if (v0 == v1) {
        TexturedSpan<kBlend, kModulate, true>(out, n, tex, u, v, c);
    } else {
        TexturedSpan<kBlend, kModulate, false>(out, n, tex, u, v, c);
    }
}

// Texels per pass of the fast paths: gathered into a buffer on the stack, then blended at once.
constexpr int kChunk = 128;

// A flat colour as a row of texels, for the blending kernel.
struct FlatRow {
    uint32_t texels[kChunk];
    explicit FlatRow(uint32_t p) { std::fill_n(texels, kChunk, p); }
};

// What the fast paths do with a row of texels.
inline void Put(uint32_t* out, const uint32_t* texels, int n, SDL_Color c, bool modulate, bool blend) {
    if (blend)
        span::BlendRow(out, texels, n, c, modulate);
    else if (modulate)
        span::TintRow(out, texels, n, c);
    else
        std::memcpy(out, texels, static_cast<size_t>(n) * 4);
}

// The next `m` texels of a span into `buf`. The texture row is followed by a pointer that moves
// with the row coordinate's steps (no multiplication per texel); `rowFixed`: the span stays on one
// row. Advances `u` and `v`.
inline void Gather(uint32_t* buf, int m, const PixelView& tex, Stepper& u, Stepper& v, bool rowFixed) {
    if (rowFixed) {
        const uint32_t* src = tex.Row(static_cast<int>(v.q));
        for (int i = 0; i < m; ++i) {
            buf[i] = src[u.q];
            u.Next();
        }
        return;
    }
    const auto* row = reinterpret_cast<const uint8_t*>(tex.Row(static_cast<int>(v.q)));
    const int64_t rowStep = v.dq * tex.pitch;
    for (int i = 0; i < m; ++i) {
        buf[i] = reinterpret_cast<const uint32_t*>(row)[u.q];
        u.Next();
        v.q += v.dq;
        row += rowStep;
        v.r += v.dr;
        if (v.r >= v.d) {
            v.r -= v.d;
            ++v.q;
            row += tex.pitch;
        }
    }
}

// A textured span inside the texture: texels gathered a chunk at a time and blended several at
// once; a span that reads one row texel after texel blends straight from the texture.
void FastTexturedSpan(uint32_t* out, int n, const PixelView& tex, Stepper u, Stepper v, bool rowFixed,
                      SDL_Color c, bool modulate, bool blend) {
    if (rowFixed && u.dq == 1 && u.dr == 0) {
        Put(out, tex.Row(static_cast<int>(v.q)) + u.q, n, c, modulate, blend);
        return;
    }
    if (!blend && !modulate) {
        Gather(out, n, tex, u, v, rowFixed);
        return;
    }
    uint32_t buf[kChunk];
    for (int done = 0; done < n; done += kChunk) {
        const int m = std::min(kChunk, n - done);
        Gather(buf, m, tex, u, v, rowFixed);
        Put(out + done, buf, m, c, modulate, blend);
    }
}

// A flat span blended onto the row several pixels at once.
void FastFlatSpan(uint32_t* out, int n, const FlatRow& flat) {
    for (int done = 0; done < n; done += kChunk)
        span::BlendRow(out + done, flat.texels, std::min(kChunk, n - done), SDL_Color{255, 255, 255, 255},
                       false);
}

}  // namespace

void SoftRasterizer::SetClip(int x0, int y0, int x1, int y1) {
    clipX0_ = std::clamp(x0, 0, target_.width);
    clipY0_ = std::clamp(y0, 0, target_.height);
    clipX1_ = std::clamp(x1, clipX0_, target_.width);
    clipY1_ = std::clamp(y1, clipY0_, target_.height);
}

void SoftRasterizer::Clear(SDL_Color c) {
    if (!target_.pixels) return;
    const uint32_t p = Pack(c.r, c.g, c.b, c.a);
    for (int y = clipY0_; y < clipY1_; ++y) std::fill_n(target_.Row(y) + clipX0_, clipX1_ - clipX0_, p);
}

void SoftRasterizer::DrawTriangles(const PixelView* texture, const SDL_Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount, bool blend) {
    if (!target_.pixels || !vertices || !indices) return;
    if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0)) return;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        if (i + 5 < indexCount && TryRectangle(texture, vertices, vertexCount, indices + i, blend)) {
            i += 3;
            continue;
        }
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        Triangle(texture, vertices[a], vertices[b], vertices[c], blend);
    }
}

bool SoftRasterizer::TryRectangle(const PixelView* texture, const SDL_Vertex* vertices, int vertexCount,
                                  const int* idx, bool blend) {
    for (int k = 0; k < 6; ++k)
        if (idx[k] < 0 || idx[k] >= vertexCount) return false;
    // The four corners, each used by one or both triangles.
    int corner[4], count = 0, uses[4] = {0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        int j = 0;
        while (j < count && corner[j] != idx[k]) ++j;
        if (j == count) {
            if (count == 4) return false;
            corner[count++] = idx[k];
        }
        ++uses[j];
    }
    if (count != 4) return false;
    const SDL_Vertex& first = vertices[corner[0]];
    float x0 = first.position.x, x1 = x0, y0 = first.position.y, y1 = y0;
    for (int j = 1; j < 4; ++j) {
        x0 = std::min(x0, vertices[corner[j]].position.x);
        x1 = std::max(x1, vertices[corner[j]].position.x);
        y0 = std::min(y0, vertices[corner[j]].position.y);
        y1 = std::max(y1, vertices[corner[j]].position.y);
    }
    if (!(x0 < x1) || !(y0 < y1)) return false;
    // Every corner sits on the rectangle with its own texture coordinate; the two shared corners are
    // opposite (a diagonal), so the triangles do not overlap.
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    int seen = 0, shared[2], nShared = 0;
    for (int j = 0; j < 4; ++j) {
        const SDL_Vertex& v = vertices[corner[j]];
        if (!SameColor(v.color, first.color)) return false;
        const bool right = v.position.x == x1, bottom = v.position.y == y1;
        if (!right && v.position.x != x0) return false;
        if (!bottom && v.position.y != y0) return false;
        const int bit = (right ? 1 : 0) | (bottom ? 2 : 0);
        if (seen & (1 << bit)) return false;
        seen |= 1 << bit;
        (right ? u1 : u0) = v.tex_coord.x;
        (bottom ? v1 : v0) = v.tex_coord.y;
        if (uses[j] == 2) {
            if (nShared == 2) return false;
            shared[nShared++] = bit;
        }
    }
    if (seen != 15 || nShared != 2 || (shared[0] ^ shared[1]) != 3) return false;
    for (int j = 0; j < 4; ++j) {
        const SDL_Vertex& v = vertices[corner[j]];
        const bool right = v.position.x == x1, bottom = v.position.y == y1;
        if (v.tex_coord.x != (right ? u1 : u0) || v.tex_coord.y != (bottom ? v1 : v0)) return false;
    }

    // Destination and source as SDL rounds them: truncated corner and size.
    const int dx = static_cast<int>(x0), dy = static_cast<int>(y0);
    const int dw = static_cast<int>(x1 - x0), dh = static_cast<int>(y1 - y0);
    if (dw <= 0 || dh <= 0) return true;
    const int cx0 = std::max(dx, clipX0_), cy0 = std::max(dy, clipY0_);
    const int cx1 = std::min(dx + dw, clipX1_), cy1 = std::min(dy + dh, clipY1_);
    if (cx0 >= cx1 || cy0 >= cy1) return true;
    const SDL_Color c = first.color;
    if (!texture) {
        const uint32_t flat = Pack(c.r, c.g, c.b, c.a);
        if (!blend || c.a == 255) {
            for (int y = cy0; y < cy1; ++y) std::fill_n(target_.Row(y) + cx0, cx1 - cx0, flat);
        } else if (c.a != 0) {  // a transparent flat rectangle leaves every pixel as it is
            const FlatRow row(flat);
            for (int y = cy0; y < cy1; ++y) {
                uint32_t* out = target_.Row(y) + cx0;
                if (plain_)
                    for (int x = 0; x < cx1 - cx0; ++x) out[x] = Over(c.r, c.g, c.b, c.a, out[x]);
                else
                    FastFlatSpan(out, cx1 - cx0, row);
            }
        }
        pixelsFilled_ += static_cast<uint64_t>(cx1 - cx0) * static_cast<uint64_t>(cy1 - cy0);
        return true;
    }
    int sx = static_cast<int>(u0 * static_cast<float>(texture->width));
    int sy = static_cast<int>(v0 * static_cast<float>(texture->height));
    int sw = static_cast<int>(u1 * static_cast<float>(texture->width) - static_cast<float>(sx));
    int sh = static_cast<int>(v1 * static_cast<float>(texture->height) - static_cast<float>(sy));
    const bool flipX = sw < 0, flipY = sh < 0;
    if (flipX) {
        sx += sw;
        sw = -sw;
    }
    if (flipY) {
        sy += sh;
        sh = -sh;
    }
    if (sw == 0 || sh == 0) return true;
    // The middle of each destination pixel picks its texel in 16.16 steps, counted from the
    // rectangle's own corner also where the target clips it (SDL's scaled copy).
    const int fdw = cx1 - cx0;
    const int64_t incX = (static_cast<int64_t>(sw) << 16) / dw, incY = (static_cast<int64_t>(sh) << 16) / dh;
    const bool modulate = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    // The source column of every destination column, worked out once for all rows.
    columns_.resize(static_cast<size_t>(fdw));
    int64_t posX = incX / 2 + (cx0 - dx) * incX;
    for (int x = 0; x < fdw; ++x, posX += incX) {
        int tx = sx + static_cast<int>(posX >> 16);
        if (flipX) tx = 2 * sx + sw - 1 - tx;
        columns_[static_cast<size_t>(x)] = std::clamp(tx, 0, texture->width - 1);
    }
    const int* col = columns_.data();
    const int firstColumn = columns_.empty() ? 0 : columns_[0];
    const bool straight = !flipX && incX == (int64_t{1} << 16) && firstColumn + fdw <= texture->width &&
                          sx + (cx0 - dx) == firstColumn;
    int64_t posY = incY / 2 + (cy0 - dy) * incY;
    for (int y = cy0; y < cy1; ++y, posY += incY) {
        int ty = sy + static_cast<int>(posY >> 16);
        if (flipY) ty = 2 * sy + sh - 1 - ty;
        const uint32_t* src = texture->Row(std::clamp(ty, 0, texture->height - 1));
        uint32_t* out = target_.Row(y) + cx0;
        if (!plain_ && (modulate || blend)) {
            if (straight) {
                Put(out, src + firstColumn, fdw, c, modulate, blend);
                continue;
            }
            uint32_t buf[kChunk];
            for (int done = 0; done < fdw; done += kChunk) {
                const int m = std::min(kChunk, fdw - done);
                for (int x = 0; x < m; ++x) buf[x] = src[col[done + x]];
                Put(out + done, buf, m, c, modulate, blend);
            }
            continue;
        }
        if (!modulate && !blend) {
            if (straight)
                std::copy_n(src + firstColumn, fdw, out);
            else
                for (int x = 0; x < fdw; ++x) out[x] = src[col[x]];
        } else if (!modulate) {
            for (int x = 0; x < fdw; ++x) {
                const uint32_t t = src[col[x]];
                out[x] = Over(Ch(t, kShiftR), Ch(t, kShiftG), Ch(t, kShiftB), Ch(t, kShiftA), out[x]);
            }
        } else {
            for (int x = 0; x < fdw; ++x) out[x] = Shade(src[col[x]], c, true, blend, out[x]);
        }
    }
    pixelsFilled_ += static_cast<uint64_t>(cx1 - cx0) * static_cast<uint64_t>(cy1 - cy0);
    return true;
}

void SoftRasterizer::Triangle(const PixelView* texture, const SDL_Vertex& v0, const SDL_Vertex& v1,
                              const SDL_Vertex& v2, bool blend) {
    // Positions truncate to whole pixels, like SDL's software renderer.
    auto grid = [](const SDL_Vertex& v) {
        return GridPoint{static_cast<int64_t>(static_cast<int>(v.position.x)) * 2,
                         static_cast<int64_t>(static_cast<int>(v.position.y)) * 2};
    };
    const GridPoint d0 = grid(v0), d1 = grid(v1), d2 = grid(v2);
    int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area *= sign;

    // Bounding box in pixels, clipped to the target.
    const int64_t minX = std::min({d0.x, d1.x, d2.x}) / 2, maxX = (std::max({d0.x, d1.x, d2.x}) + 1) / 2;
    const int64_t minY = std::min({d0.y, d1.y, d2.y}) / 2, maxY = (std::max({d0.y, d1.y, d2.y}) + 1) / 2;
    const int bx = static_cast<int>(std::max<int64_t>(minX - 1, clipX0_));
    const int by = static_cast<int>(std::max<int64_t>(minY - 1, clipY0_));
    const int ex = static_cast<int>(std::min<int64_t>(maxX + 1, clipX1_));
    const int ey = static_cast<int>(std::min<int64_t>(maxY + 1, clipY1_));
    if (bx >= ex || by >= ey) return;

    // Edge functions (barycentric weights times the area) at the first pixel centre, and their
    // steps per pixel to the right and per row down.
    const int64_t px = 2 * static_cast<int64_t>(bx) + 1, py = 2 * static_cast<int64_t>(by) + 1;
    int64_t row[3] = {sign * Cross(d1, d2, px, py), sign * Cross(d2, d0, px, py), sign * Cross(d0, d1, px, py)};
    const int64_t sx[3] = {sign * 2 * (d1.y - d2.y), sign * 2 * (d2.y - d0.y), sign * 2 * (d0.y - d1.y)};
    const int64_t sy[3] = {sign * 2 * (d2.x - d1.x), sign * 2 * (d0.x - d2.x), sign * 2 * (d1.x - d0.x)};
    // A weight must reach 0 on a top or left edge and 1 elsewhere.
    const int64_t need[3] = {IsTopLeft(d1, d2, clockwise) ? 0 : 1, IsTopLeft(d2, d0, clockwise) ? 0 : 1,
                             IsTopLeft(d0, d1, clockwise) ? 0 : 1};

    // Texture coordinates in whole texels; a corner on the far edge steps back one texel so the
    // interpolation never reaches past the last row or column.
    int64_t s[3][2] = {};
    if (texture) {
        const SDL_Vertex* vs[3] = {&v0, &v1, &v2};
        for (int k = 0; k < 3; ++k) {
            s[k][0] = static_cast<int>(vs[k]->tex_coord.x * static_cast<float>(texture->width));
            s[k][1] = static_cast<int>(vs[k]->tex_coord.y * static_cast<float>(texture->height));
        }
        for (int axis = 0; axis < 2; ++axis) {
            const int64_t lo = std::min({s[0][axis], s[1][axis], s[2][axis]});
            const int64_t hi = std::max({s[0][axis], s[1][axis], s[2][axis]});
            if (hi > lo)
                for (auto& k : s)
                    if (k[axis] == hi) --k[axis];
        }
    }
    // texel = (w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * area) / area
    const int64_t du[2] = {sx[0] * (s[0][0] - s[2][0]) + sx[1] * (s[1][0] - s[2][0]),
                           sx[0] * (s[0][1] - s[2][1]) + sx[1] * (s[1][1] - s[2][1])};

    const bool uniform = SameColor(v0.color, v1.color) && SameColor(v1.color, v2.color);
    const SDL_Color c = v0.color;
    const bool modulate = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    const uint32_t flat = Pack(c.r, c.g, c.b, c.a);
    const bool flatBlend = !texture && uniform && blend && c.a != 255 && c.a != 0 && !plain_;
    std::optional<FlatRow> flatRow;
    if (flatBlend) flatRow.emplace(flat);

    for (int y = by; y < ey; ++y) {
        // The span of this row where all three weights pass.
        int64_t lo = 0, hi = ex - bx;
        for (int k = 0; k < 3 && lo < hi; ++k) {
            if (sx[k] > 0)
                lo = std::max(lo, CeilDiv(need[k] - row[k], sx[k]));
            else if (sx[k] < 0)
                hi = std::min(hi, FloorDiv(row[k] - need[k], -sx[k]) + 1);
            else if (row[k] < need[k])
                hi = lo;
        }
        if (lo < hi) {
            uint32_t* out = target_.Row(y) + bx + lo;
            const int n = static_cast<int>(hi - lo);
            pixelsFilled_ += static_cast<uint64_t>(n);
            const int64_t w0 = row[0] + lo * sx[0], w1 = row[1] + lo * sx[1];
            if (!uniform) {
                // Colours that vary over the triangle: interpolated per pixel (no part of the game
                // draws these; kept simple).
                for (int i = 0; i < n; ++i) {
                    const int64_t a0 = w0 + i * sx[0], a1 = w1 + i * sx[1], a2 = area - a0 - a1;
                    auto mix = [&](Uint8 SDL_Color::*ch) {
                        return static_cast<uint32_t>((a0 * v0.color.*ch + a1 * v1.color.*ch + a2 * v2.color.*ch) /
                                                     area);
                    };
                    uint32_t r = mix(&SDL_Color::r), g = mix(&SDL_Color::g), b = mix(&SDL_Color::b),
                             a = mix(&SDL_Color::a);
                    if (texture) {
                        const int64_t tu = std::clamp<int64_t>(
                            FloorDiv(a0 * (s[0][0] - s[2][0]) + a1 * (s[1][0] - s[2][0]) + s[2][0] * area, area), 0,
                            texture->width - 1);
                        const int64_t tv = std::clamp<int64_t>(
                            FloorDiv(a0 * (s[0][1] - s[2][1]) + a1 * (s[1][1] - s[2][1]) + s[2][1] * area, area), 0,
                            texture->height - 1);
                        const uint32_t t = texture->Row(static_cast<int>(tv))[tu];
                        r = Ch(t, kShiftR) * r / 255;
                        g = Ch(t, kShiftG) * g / 255;
                        b = Ch(t, kShiftB) * b / 255;
                        a = Ch(t, kShiftA) * a / 255;
                    }
                    out[i] = blend ? Over(r, g, b, a, out[i]) : Pack(r, g, b, a);
                }
            } else if (texture) {
                Stepper u, v;
                const int64_t nu = w0 * (s[0][0] - s[2][0]) + w1 * (s[1][0] - s[2][0]) + s[2][0] * area;
                const int64_t nv = w0 * (s[0][1] - s[2][1]) + w1 * (s[1][1] - s[2][1]) + s[2][1] * area;
                u.Init(nu, du[0], area);
                v.Init(nv, du[1], area);
                // The coordinates move linearly, so the first and last pixel bound the whole span.
                const int64_t u1 = FloorDiv(nu + (n - 1) * du[0], area),
                              v1 = FloorDiv(nv + (n - 1) * du[1], area);
                const bool inside = std::min(u.q, u1) >= 0 && std::max(u.q, u1) < texture->width &&
                                    std::min(v.q, v1) >= 0 && std::max(v.q, v1) < texture->height;
                if (!plain_ && inside)
                    FastTexturedSpan(out, n, *texture, u, v, v.q == v1, c, modulate, blend);
                else if (blend)
                    modulate ? DispatchSpan<true, true>(out, n, *texture, u, v, nu, nv, c)
                             : DispatchSpan<true, false>(out, n, *texture, u, v, nu, nv, c);
                else
                    modulate ? DispatchSpan<false, true>(out, n, *texture, u, v, nu, nv, c)
                             : DispatchSpan<false, false>(out, n, *texture, u, v, nu, nv, c);
            } else if (!blend || c.a == 255) {
                std::fill_n(out, n, flat);
            } else if (!plain_) {
                if (flatRow) FastFlatSpan(out, n, *flatRow);
            } else {
                for (int i = 0; i < n; ++i) out[i] = Over(c.r, c.g, c.b, c.a, out[i]);
            }
        }
        for (int k = 0; k < 3; ++k) row[k] += sy[k];
    }
}

}  // namespace eng
