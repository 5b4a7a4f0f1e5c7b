#pragma once
// Canvas: a software RGBA image the generator paints with anti-aliased signed-distance shapes.
// Everything is plain float arithmetic in a fixed order, so the same program writes the same bytes
// on every run. Image coordinates: origin top-left, y down, units are pixels.
#include <functional>
#include <string>
#include <vector>

namespace gen {

struct V2 {
    float x = 0, y = 0;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // straight alpha, 0..1
};

// 0xRRGGBB with an alpha of 0..1.
Color Hex(unsigned rgb, float a = 1.0f);
// Linear mix: t = 0 gives a, t = 1 gives b.
Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float a);

// A shape: signed distance in pixels (negative inside) and the box outside which it is surely empty.
struct Shape {
    std::function<float(float, float)> dist;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
// Rectangle of half size hw x hh with corner radius r.
Shape RoundRect(float cx, float cy, float hw, float hh, float r);
// Segment from a to b with round caps of radius r.
Shape Capsule(V2 a, V2 b, float r);
// Closed polygon, any winding; `round` rounds corners by growing the outline.
Shape Polygon(std::vector<V2> pts, float round = 0);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
// The ground below a sine edge across the 720-wide screen: `waves` waves of height `amp` about y = `base`,
// down to the bottom of the 1280-high screen (y grows downwards).
Shape Hill(float base, float amp, float waves, float phase);
Shape Intersect(Shape a, Shape b);
// Grows (r > 0) or shrinks the outline by r pixels.
Shape Grow(Shape s, float r);
// A band of half width w around the outline.
Shape Outline(Shape s, float w);
Shape Translate(Shape s, float dx, float dy);
// Rotation by `deg` degrees (clockwise on screen) around (cx, cy).
Shape Rotate(Shape s, float deg, float cx, float cy);
// Regular star of n points.
Shape Star(float cx, float cy, float outer, float inner, int n, float rotDeg, float round = 0);

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    void Clear(Color c);
    // Paints the shape; `soft` > 1 widens the edge ramp (shadows, glows).
    void Fill(const Shape& s, Color c, float soft = 1.0f);
    // Paints with a vertical gradient from `top` at y0 to `bottom` at y1.
    void FillGradient(const Shape& s, Color top, Color bottom, float y0, float y1, float soft = 1.0f);
    // Paints with a colour chosen per pixel.
    void FillWith(const Shape& s, const std::function<Color(float, float)>& paint, float soft = 1.0f);
    // Blends one pixel (over).
    void Blend(int x, int y, Color c, float coverage);
    Color At(int x, int y) const;

    // Writes a PNG; false (and a message on stderr) on failure.
    bool SavePng(const std::string& path) const;

private:
    int w_, h_;
    std::vector<float> px_;
};

// Draws UTF-8 text with the font opened by InitFont, centred at (cx, cy), `size` pixels high.
bool DrawText(Canvas& c, const std::string& utf8, float cx, float cy, int size, Color col);
// Opens the (.ttc) font once; false with a message when it cannot be read.
bool InitFont(const std::string& path);
void CloseFont();

}  // namespace gen
