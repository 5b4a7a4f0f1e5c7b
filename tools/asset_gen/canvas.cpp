/*
 * A small software renderer. A shape is a function giving the signed distance to its outline,
 * negative inside, together with a bounding box; the combining functions wrap such functions and
 * adjust the box. Canvas evaluates the distance at pixel centres inside the box, turns it into
 * coverage and blends the colour into a float RGBA buffer, which SavePng converts to 8 bits. The
 * box limits the scan, so a box that is too small cuts the shape off, while one too large merely
 * costs time. Text bypasses shapes and blends font pixels, using a shared font cache that InitFont
 * sets up and CloseFont empties.
 */
#include "tools/asset_gen/canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace gen {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

Color Hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Mixes alpha as well as colour, and does not clamp `t`: 0 gives `a`, 1 gives `b`, and values
// outside that range extrapolate.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

Shape Circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return Length(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    // Scaled-circle distance: exact enough for anti-aliasing at these sizes.
    const float m = std::min(rx, ry);
    // Exactly zero on the outline but approximate elsewhere: with radii 28 and 21, a point 42
    // along the long axis yields 0.5 * 21 = 10.5 instead of 14. Both radii must be non-zero.
    return {[=](float x, float y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1.0f) * m; }, cx - rx,
            cy - ry, cx + rx, cy + ry};
}

Shape Hill(float base, float amp, float waves, float phase) {
    Shape s;
    // Measures straight down to the wave, so points below it are inside. The width of 720 and the
    // bottom of 1280 tie this shape to the background picture.
    s.dist = [=](float x, float y) { return base + amp * std::sin(2 * kPi * (x / 720.0f * waves) + phase) - y; };
    s.x0 = 0, s.x1 = 720, s.y0 = base - amp, s.y1 = 1280;
    return s;
}

Shape RoundRect(float cx, float cy, float hw, float hh, float r) {
    return {[=](float x, float y) {
                // Folds the point into one corner by symmetry. For half-sizes of 60 and radius 20,
                // a point on the right edge has qx 20 and qy -40, giving 20 + 0 - 20 = 0.
                const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
                return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            cx - hw, cy - hh, cx + hw, cy + hh};
}

Shape Capsule(V2 a, V2 b, float r) {
    return {[=](float x, float y) {
                const float px = x - a.x, py = y - a.y, ex = b.x - a.x, ey = b.y - a.y;
                const float ee = ex * ex + ey * ey;
                // Nearest position along the segment, held to its ends, which makes the caps
                // round. If both ends coincide, the result is a circle.
                const float h = ee > 0 ? Clamp01((px * ex + py * ey) / ee) : 0.0f;
                return Length(px - ex * h, py - ey * h) - r;
            },
            std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
}

// `round` pushes the outline outward and rounds the outer corners, so the shape grows by that
// amount. The box has to be computed before the points move into the function.
Shape Polygon(std::vector<V2> pts, float round) {
    Shape s;
    s.x0 = s.y0 = 1e9f;
    s.x1 = s.y1 = -1e9f;
    for (const V2& p : pts) {
        s.x0 = std::min(s.x0, p.x - round);
        s.y0 = std::min(s.y0, p.y - round);
        s.x1 = std::max(s.x1, p.x + round);
        s.y1 = std::max(s.y1, p.y + round);
    }
    s.dist = [pts = std::move(pts), round](float x, float y) {
        const size_t n = pts.size();
        // Fewer than three points enclose nothing; a huge distance means no pixel is covered.
        if (n < 3) return 1e9f;
        float d = (x - pts[0].x) * (x - pts[0].x) + (y - pts[0].y) * (y - pts[0].y);
        float sign = 1.0f;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const float ex = pts[j].x - pts[i].x, ey = pts[j].y - pts[i].y;
            const float wx = x - pts[i].x, wy = y - pts[i].y;
            const float ee = ex * ex + ey * ey;
            const float h = ee > 0 ? Clamp01((wx * ex + wy * ey) / ee) : 0.0f;
            const float bx = wx - ex * h, by = wy - ey * h;
            d = std::min(d, bx * bx + by * by);
            // Flips the sign for each edge crossed, so the points may run in either direction. One
            // end of the y range is inclusive and the other is not, which keeps a shared corner
            // from counting twice.
            const bool c1 = y >= pts[i].y, c2 = y < pts[j].y, c3 = ex * wy > ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d) - round;
    };
    return s;
}

Shape Union(Shape a, Shape b) {
    Shape s{[da = a.dist, db = b.dist](float x, float y) { return std::min(da(x, y), db(x, y)); },
            std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    return s;
}

Shape Subtract(Shape a, Shape b) {
    // Cutting can only shrink `a`, so its box remains valid, though perhaps loose.
    return {[da = a.dist, db = b.dist](float x, float y) { return std::max(da(x, y), -db(x, y)); }, a.x0, a.y0,
            a.x1, a.y1};
}

Shape Intersect(Shape a, Shape b) {
    // For boxes that do not meet, the result has x1 < x0 or y1 < y0. The scan then finds nothing
    // to paint.
    return {[da = a.dist, db = b.dist](float x, float y) { return std::max(da(x, y), db(x, y)); },
            std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Shape Grow(Shape s, float r) {
    // A negative `r` shrinks the shape but keeps the old box, which still contains it.
    const float g = std::max(r, 0.0f);
    return {[d = s.dist, r](float x, float y) { return d(x, y) - r; }, s.x0 - g, s.y0 - g, s.x1 + g, s.y1 + g};
}

Shape Outline(Shape s, float w) {
    // The band lies on both sides of the edge, so it is 2 * w wide: w = 6 draws a 12-pixel line.
    return {[d = s.dist, w](float x, float y) { return std::fabs(d(x, y)) - w; }, s.x0 - w, s.y0 - w, s.x1 + w,
            s.y1 + w};
}

Shape Translate(Shape s, float dx, float dy) {
    return {[d = s.dist, dx, dy](float x, float y) { return d(x - dx, y - dy); }, s.x0 + dx, s.y0 + dy,
            s.x1 + dx, s.y1 + dy};
}

Shape Rotate(Shape s, float deg, float cx, float cy) {
    const float a = deg * kPi / 180.0f, c = std::cos(a), sn = std::sin(a);
    // The rotated box is bounded by the circle around the centre through the box's farthest corner.
    float r = 0;
    for (float x : {s.x0, s.x1})
        for (float y : {s.y0, s.y1}) r = std::max(r, Length(x - cx, y - cy));
    // Turns the sample point backwards instead of the shape forwards. With y pointing down,
    // positive angles look clockwise on screen.
    return {[d = s.dist, c, sn, cx, cy](float x, float y) {
                const float px = x - cx, py = y - cy;
                return d(cx + px * c + py * sn, cy - px * sn + py * c);
            },
            cx - r, cy - r, cx + r, cy + r};
}

Shape Star(float cx, float cy, float outer, float inner, int n, float rotDeg, float round) {
    std::vector<V2> pts;
    for (int i = 0; i < n * 2; ++i) {
        // Subtracting 90 degrees puts the first outer point at the top. Steps are half a point
        // wide, 36 degrees for five points, alternating between the outer and inner radius.
        const float a = (rotDeg - 90.0f) * kPi / 180.0f + kPi * static_cast<float>(i) / static_cast<float>(n);
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(std::move(pts), round);
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

void Canvas::Clear(Color c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r;
        px_[i + 1] = c.g;
        px_[i + 2] = c.b;
        px_[i + 3] = c.a;
    }
}

void Canvas::Blend(int x, int y, Color c, float coverage) {
    // Pixels outside are dropped, so text and shapes may overhang the canvas.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float sa = Clamp01(c.a * coverage);
    if (sa <= 0) return;
    float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float da = d[3];
    // Standard "over" blending with colour stored unmultiplied, hence the division by the new
    // alpha below. Half over half gives 0.5 + 0.5 * 0.5 = 0.75, and white over an empty pixel
    // stays pure white.
    const float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    d[0] = (c.r * sa + d[0] * da * (1 - sa)) / oa;
    d[1] = (c.g * sa + d[1] * da * (1 - sa)) / oa;
    d[2] = (c.b * sa + d[2] * da * (1 - sa)) / oa;
    d[3] = oa;
}

Color Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    return {d[0], d[1], d[2], d[3]};
}

void Canvas::FillWith(const Shape& s, const std::function<Color(float, float)>& paint, float soft) {
    // Coverage reaches zero soft / 2 outside the outline, so this margin holds the whole blur.
    // `soft` must be positive because the distance is divided by it.
    const float pad = soft + 1;
    const int x0 = std::max(0, static_cast<int>(std::floor(s.x0 - pad)));
    const int y0 = std::max(0, static_cast<int>(std::floor(s.y0 - pad)));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(s.x1 + pad)));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(s.y1 + pad)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float d = s.dist(fx, fy);
            // Coverage ramps over one pixel (or `soft` pixels) centred on the outline.
            const float cov = Clamp01(0.5f - d / soft);
            if (cov > 0) Blend(x, y, paint(fx, fy), cov);
        }
    }
}

void Canvas::Fill(const Shape& s, Color c, float soft) {
    FillWith(s, [c](float, float) { return c; }, soft);
}

void Canvas::FillGradient(const Shape& s, Color top, Color bottom, float y0, float y1, float soft) {
    // Equal ends would divide by zero; a span of 1 gives an almost hard step instead.
    const float span = (y1 - y0) != 0 ? (y1 - y0) : 1.0f;
    FillWith(s, [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / span)); }, soft);
}

bool Canvas::SavePng(const std::string& path) const {
    // RGBA32 means bytes in the order R, G, B, A on any machine, which matches the channel index
    // `k` used below.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surf) {
        std::fprintf(stderr, "capy_asset_gen: cannot make a surface: %s\n", SDL_GetError());
        return false;
    }
    for (int y = 0; y < h_; ++y) {
        // Rows are found through the pitch, as a surface may pad them beyond four bytes per pixel.
        auto* row = static_cast<Uint8*>(surf->pixels) + static_cast<size_t>(y) * surf->pitch;
        for (int x = 0; x < w_; ++x) {
            const float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<Uint8>(std::lrint(Clamp01(d[k]) * 255.0f));
        }
    }
    const bool ok = IMG_SavePNG(surf, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "capy_asset_gen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surf);
    return ok;
}

namespace {
std::string g_fontPath;
std::map<int, TTF_Font*> g_fonts;

TTF_Font* FontOfSize(int size) {
    auto it = g_fonts.find(size);
    if (it != g_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(g_fontPath.c_str(), size, 0);
    if (!f) std::fprintf(stderr, "capy_asset_gen: cannot open font %s: %s\n", g_fontPath.c_str(), TTF_GetError());
    // A failed open is stored too, so later calls for that size return null without another
    // attempt or message.
    g_fonts[size] = f;
    return f;
}
}  // namespace

bool InitFont(const std::string& path) {
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "capy_asset_gen: font library failed: %s\n", TTF_GetError());
        return false;
    }
    g_fontPath = path;
    // Opens one size at once, so a bad path shows up here and not at the first drawn glyph.
    return FontOfSize(32) != nullptr;
}

void CloseFont() {
    // Fonts have to be closed before TTF_Quit, and clearing the map keeps stale pointers from
    // being handed out later.
    for (auto& [size, f] : g_fonts)
        if (f) TTF_CloseFont(f);
    g_fonts.clear();
    TTF_Quit();
}

bool DrawText(Canvas& c, const std::string& utf8, float cx, float cy, int size, Color col) {
    TTF_Font* font = FontOfSize(size);
    if (!font) return false;
    // Rendered in white because just the alpha is used; the colour comes from `col` when blending.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) {
        std::fprintf(stderr, "capy_asset_gen: cannot draw text: %s\n", TTF_GetError());
        return false;
    }
    // Conversion puts alpha in the fourth byte, where alphaAt reads it.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    // Centre the inked box, not the line box, so glyphs sit in the middle of their badge.
    int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
    auto alphaAt = [s](int x, int y) {
        return static_cast<const Uint8*>(s->pixels)[static_cast<size_t>(y) * s->pitch + x * 4 + 3];
    };
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y) > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Text without visible pixels, such as a space, draws nothing and still counts as success.
    if (maxX >= 0) {
        // The +1 accounts for the width of the last pixel: ink in columns 3 to 12 has its middle
        // at 8, so cx 64 gives an offset of 56.
        const int ox = static_cast<int>(std::lrint(cx - (minX + maxX + 1) * 0.5f));
        const int oy = static_cast<int>(std::lrint(cy - (minY + maxY + 1) * 0.5f));
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) c.Blend(ox + x, oy + y, col, alphaAt(x, y) / 255.0f);
    }
    SDL_FreeSurface(s);
    return true;
}

}  // namespace gen
