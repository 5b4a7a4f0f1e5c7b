#include "tools/asset_gen/start_art.h"

#include <cmath>
#include <string>

#include "tools/asset_gen/canvas.h"

namespace gen {
namespace {

constexpr float kPi = 3.14159265358979f;

const Color kWhite = Hex(0xFFFFFF);
const Color kInk = Hex(0x3B2A20);  // the house's warm outline colour

Shape Box(float x0, float y0, float x1, float y1) {
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Text with a soft dark rim, so it reads on any colour.
void RimmedText(Canvas& c, const std::string& text, float cx, float cy, int size, Color fill, Color rim,
                float r) {
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 16.0f;
        DrawText(c, text, cx + r * std::cos(a), cy + r * std::sin(a), size, rim);
    }
    DrawText(c, text, cx, cy, size, fill);
}

// The notice pages' backdrop: a calm gradient, a few soft bubbles and a meadow at the bottom; the
// middle stays quiet for the advice text.
void DrawBackground(Canvas& c) {
    c.FillGradient(Box(0, 0, 720, 1280), Hex(0xFFF4E2), Hex(0xE3F4DF), 0, 1280);
    unsigned seed = 2024;
    auto rnd = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 18; ++i) {
        const float x = rnd() * 720, y = rnd() * 1100, r = 24 + rnd() * 60;
        c.Fill(Circle(x, y, r), WithAlpha(kWhite, 0.18f + 0.12f * rnd()), 12);
    }
    c.Fill(Hill(1150, 30, 1.2f, 0.8f), Hex(0xC4E7B4));
    c.Fill(Hill(1210, 22, 2.0f, 2.4f), Hex(0xA6D893));
    // Little paw prints along the meadow.
    for (int i = 0; i < 5; ++i) {
        const float x = 90 + 135 * static_cast<float>(i), y = 1236 - 10 * static_cast<float>(i % 2);
        const Color paw = WithAlpha(Hex(0x7FB56C), 0.7f);
        c.Fill(Ellipse(x, y, 13, 10), paw);
        for (int t = 0; t < 3; ++t) c.Fill(Circle(x - 12 + 12 * static_cast<float>(t), y - 16, 5), paw);
    }
}

// "Capy Club" in round letters over a ribbon.
void DrawTitle(Canvas& c) {
    const Shape ribbon = RoundRect(280, 120, 250, 46, 40);
    c.Fill(Translate(ribbon, 0, 6), WithAlpha(kInk, 0.25f), 6);
    c.Fill(Grow(ribbon, 4), Hex(0xB0703A));
    c.FillGradient(ribbon, Hex(0xFFB15C), Hex(0xF28B30), 74, 166);
    DrawText(c, "卡皮巴拉的休闲小镇", 280, 122, 34, kWhite);
    RimmedText(c, "Capy Club", 280, 52, 86, Hex(0xFFF6E0), Hex(0x8A4F22), 5);
}

// An age-rating badge: a coloured square with the age, and the words "适龄提示" on a white band.
void DrawAgeBadge(Canvas& c, const std::string& age, Color tone) {
    const Shape body = RoundRect(80, 100, 74, 94, 16);
    c.Fill(Translate(body, 0, 4), WithAlpha(kInk, 0.22f), 5);
    c.Fill(body, Mix(tone, kInk, 0.25f));
    c.FillGradient(Grow(body, -5), Mix(tone, kWhite, 0.18f), tone, 10, 190);
    c.Fill(RoundRect(80, 160, 64, 24, 8), kWhite);
    RimmedText(c, age, 80, 76, 74, kWhite, Mix(tone, kInk, 0.45f), 3);
    DrawText(c, "适龄提示", 80, 161, 26, Mix(tone, kInk, 0.2f));
}

// A store's branding: a pill in the store's colour with its name and a small game-pad mark.
void DrawBrand(Canvas& c, const std::string& name, Color tone) {
    const Shape pill = RoundRect(200, 60, 194, 52, 50);
    c.Fill(Translate(pill, 0, 4), WithAlpha(kInk, 0.22f), 5);
    c.Fill(pill, Mix(tone, kInk, 0.3f));
    c.FillGradient(Grow(pill, -4), Mix(tone, kWhite, 0.25f), tone, 10, 110);
    // The game pad.
    const Shape pad = Union(RoundRect(62, 60, 34, 20, 18), Union(Circle(40, 72, 14), Circle(84, 72, 14)));
    c.Fill(pad, kWhite);
    c.Fill(Union(RoundRect(44, 58, 10, 3, 1), RoundRect(44, 58, 3, 10, 1)), tone);
    c.Fill(Circle(78, 54, 4), tone);
    c.Fill(Circle(88, 62, 4), tone);
    DrawText(c, name, 236, 62, 40, kWhite);
}

}  // namespace

void MakeStartArt(Output& out) {
    {
        Canvas c(720, 1280);
        DrawBackground(c);
        out.Png("Start/background.png", c);
    }
    {
        Canvas c(560, 200);
        DrawTitle(c);
        out.Png("Start/title.png", c);
    }
    // The badge colours of the rating scheme: green 8+, blue 12+, yellow 16+.
    const struct {
        const char* file;
        const char* age;
        unsigned rgb;
    } ages[] = {{"Start/age_8.png", "8+", 0x37A94A},
                {"Start/age_12.png", "12+", 0x2F86D6},
                {"Start/age_16.png", "16+", 0xE9A800}};
    for (const auto& a : ages) {
        Canvas c(160, 200);
        DrawAgeBadge(c, a.age, Hex(a.rgb));
        out.Png(a.file, c);
    }
    const struct {
        const char* file;
        const char* name;
        unsigned rgb;
    } brands[] = {{"Start/brand_oppo.png", "OPPO 游戏中心", 0x1BA784},
                  {"Start/brand_vivo.png", "vivo 游戏中心", 0x3A6FE0},
                  {"Start/brand_huawei.png", "华为游戏中心", 0xD9383A},
                  {"Start/brand_ohayoo.png", "Ohayoo 游戏", 0xF2A21D},
                  {"Start/brand_xiaomi.png", "小米游戏中心", 0xF26B1D}};
    for (const auto& b : brands) {
        Canvas c(400, 120);
        DrawBrand(c, b.name, Hex(b.rgb));
        out.Png(b.file, c);
    }
}

}  // namespace gen
