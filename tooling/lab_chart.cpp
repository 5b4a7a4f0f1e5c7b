/*
 * Draws the lab's results onto one in-memory surface and saves it as a PNG. WriteLabChart
 * summarises the results once per mode and level, maps level index, win rate and seconds to
 * pixels, and lays bars, reward marks and win lines over the grid. Painter draws shapes through a
 * software renderer but copies text straight to the surface, so the renderer's queue must be
 * flushed before text and before saving. Missing fonts cost only the labels; without a surface or
 * renderer, or when saving fails, the result is false.
 */
#include "tooling/lab_chart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace capy {

namespace {

// The plot area is 1360 by 580 pixels, from 130 to 1490 across and 110 to 690 down. The margins
// hold the axis labels, the title and legend above, and the level rows below.
constexpr int kLeft = 130, kRight = kLabChartWidth - 110;
constexpr int kTop = 110, kBottom = 690;
constexpr float kMaxSeconds = 600.0f;  // the level clock

struct Colour {
    Uint8 r, g, b, a = 255;
};
constexpr Colour kInk{40, 44, 52};
constexpr Colour kGrid{222, 226, 232};
constexpr Colour kTier{200, 120, 120};
constexpr Colour kLine[2] = {{38, 110, 200}, {230, 120, 30}};  // free, videos
constexpr Colour kBar[2] = {{160, 196, 238}, {246, 196, 150}};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A font among the resources wins over the system path, which is returned unchecked; a failed open
// is noticed in WriteLabChart.
std::string FontPath() {
    if (auto found = eng::Resources::Resolve("Fonts/wqy-microhei", {".ttc"})) return found->string();
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

class Painter {
  public:
    Painter(SDL_Surface* target, SDL_Renderer* r, TTF_Font* font, TTF_Font* small)
        : target_(target), r_(r), font_(font), small_(small) {}

    void SetColour(::capy::Colour c) { SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a); }
    void Fill(int x, int y, int w, int h, ::capy::Colour c) {
        SetColour(c);
        const SDL_Rect rect{x, y, w, h};
        SDL_RenderFillRect(r_, &rect);
    }
    // A line `width` pixels thick.
    void Line(int x0, int y0, int x1, int y1, ::capy::Colour c, int width = 1) {
        SetColour(c);
        // Thickness comes from parallel one-pixel lines: width 3 gives offsets -1, 0 and 1, width
        // 2 gives -1 and 0. A steep line is shifted sideways and a flat one up or down, since a
        // shift along its own direction would add almost no thickness.
        for (int d = -(width / 2); d <= (width - 1) / 2; ++d) {
            const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
            SDL_RenderDrawLine(r_, x0 + (steep ? d : 0), y0 + (steep ? 0 : d), x1 + (steep ? d : 0),
                               y1 + (steep ? 0 : d));
        }
    }
    void Dot(int x, int y, int radius, ::capy::Colour c) {
        SetColour(c);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius) SDL_RenderDrawPoint(r_, x + dx, y + dy);
    }
    // Text with its anchor at x (0 left, 0.5 centre, 1 right of the text) and its middle at y. The
    // renderer's drawing is flushed first, so the text lies over it.
    void Text(const std::string& text, int x, int y, float anchor, ::capy::Colour c, bool isSmall = false) {
        TTF_Font* f = isSmall ? small_ : font_;
        if (!f || text.empty()) return;
        SDL_RenderFlush(r_);
        std::unique_ptr<SDL_Surface, SurfaceDeleter> s(
            TTF_RenderUTF8_Blended(f, text.c_str(), {c.r, c.g, c.b, c.a}));
        if (!s) return;
        // Anchor 1 moves the text left by its whole width, so a text 80 pixels wide at x 118
        // starts at 38.
        SDL_Rect at{x - static_cast<int>(anchor * static_cast<float>(s->w)), y - s->h / 2, s->w, s->h};
        SDL_BlitSurface(s.get(), nullptr, target_, &at);
    }

  private:
    SDL_Surface* target_;
    SDL_Renderer* r_;
    TTF_Font* font_;
    TTF_Font* small_;
};

}  // namespace

bool WriteLabChart(const std::string& path, const std::vector<LabLevel>& levels,
                   const std::vector<LabResult>& results, const std::vector<std::string>& modes) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, kLabChartWidth, kLabChartHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        eng::Log::Error(std::string("[Lab] no surface for the chart: ") + SDL_GetError());
        return false;
    }
    // Declared after the surface so that it is destroyed first: the renderer draws into the
    // surface's pixels and must not outlive them.
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        eng::Log::Error(std::string("[Lab] no renderer for the chart: ") + SDL_GetError());
        return false;
    }
    if (!TTF_WasInit() && TTF_Init() != 0)
        eng::Log::Warning(std::string("[Lab] no fonts, the chart has no labels: ") + TTF_GetError());
    const std::string fontPath = FontPath();
    TTF_Font* font = TTF_WasInit() ? TTF_OpenFontIndex(fontPath.c_str(), 20, 0) : nullptr;
    TTF_Font* small = TTF_WasInit() ? TTF_OpenFontIndex(fontPath.c_str(), 15, 0) : nullptr;
    if (TTF_WasInit() && (!font || !small))
        eng::Log::Warning("[Lab] font not found, the chart has no labels: " + fontPath);
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    Painter p(surface.get(), renderer.get(), font, small);

    p.Fill(0, 0, kLabChartWidth, kLabChartHeight, {255, 255, 255});
    const int n = std::max(1, static_cast<int>(levels.size()));
    // With 10 levels a step is 136 pixels, and the half step in xOf puts the first level's centre
    // at 130 + 68 = 198.
    const float step = static_cast<float>(kRight - kLeft) / static_cast<float>(n);
    const auto xOf = [&](size_t i) {
        return kLeft + static_cast<int>(step * (static_cast<float>(i) + 0.5f));
    };
    // Pixels grow downwards, so a higher rate gives a smaller y: 0 % is 690, 50 % is 400 and 100 %
    // is 110.
    const auto yOfRate = [](double rate) {
        return kBottom - static_cast<int>(rate / 100.0 * (kBottom - kTop));
    };
    // Seconds share the plot's height with the rates: 300 s falls on 400, level with 50 %, and
    // times above 600 s stay at the top edge.
    const auto yOfTime = [](double s) {
        return kBottom - static_cast<int>(std::min(s, static_cast<double>(kMaxSeconds)) / kMaxSeconds *
                                          (kBottom - kTop));
    };

    // Grid and axes.
    for (int pct = 0; pct <= 100; pct += 20) {
        const int y = yOfRate(pct);
        p.Line(kLeft, y, kRight, y, kGrid);
        p.Text(std::to_string(pct) + " %", kLeft - 12, y, 1.0f, kInk);
    }
    for (int s = 0; s <= 600; s += 100) p.Text(std::to_string(s) + " s", kRight + 12, yOfTime(s), 0.0f, kInk);
    p.Line(kLeft, kTop, kLeft, kBottom, kInk, 2);
    p.Line(kRight, kTop, kRight, kBottom, kInk, 2);
    p.Line(kLeft, kBottom, kRight, kBottom, kInk, 2);

    // Median time used: one bar a mode, side by side.
    const int modeCount = static_cast<int>(modes.size());
    // The modes share seven tenths of a step: 10 levels and 2 modes give 95 / 2 = 47 pixels a bar.
    // The floor of 2 leaves a pixel to draw after the gap is taken off.
    const int barWidth = std::max(2, static_cast<int>(step * 0.7f) / std::max(1, modeCount));
    std::vector<std::vector<LabSummary>> summaries(modes.size());
    for (size_t m = 0; m < modes.size(); ++m)
        for (const LabLevel& l : levels) summaries[m].push_back(Summarize(results, l.level, modes[m]));
    for (size_t m = 0; m < modes.size(); ++m) {
        // Colours go by name and not by position, so videos keeps its own when it is the only mode
        // played.
        const int slot = modes[m] == "free" ? 0 : 1;
        for (size_t i = 0; i < levels.size(); ++i) {
            const LabSummary& s = summaries[m][i];
            if (s.games == 0) continue;
            // The group is centred on the level: of two bars 47 wide, the first starts 47 left of
            // the centre and the second at it.
            const int x = xOf(i) - barWidth * modeCount / 2 + barWidth * static_cast<int>(m);
            const int y = yOfTime(s.medianTimeUsed);
            p.Fill(x, y, barWidth - 1, kBottom - y, kBar[slot]);
        }
    }
    // Where the victory reward drops: 800 above half the time left, 600 above a quarter, then 400.
    for (const auto& [seconds, label] :
         {std::pair{300, "600 tickets from 300 s"}, std::pair{450, "400 from 450 s"}}) {
        const int y = yOfTime(seconds);
        // A dash starts every 12 pixels; the last one, at 1486, is cut at 1490 to end on the axis.
        for (int x = kLeft; x < kRight; x += 12) p.Line(x, y, std::min(x + 6, kRight), y, kTier);
        p.Text(label, kRight - 8, y - 12, 1.0f, kTier, true);
    }
    // Win rates: a line a mode.
    for (size_t m = 0; m < modes.size(); ++m) {
        const int slot = modes[m] == "free" ? 0 : 1;
        // A negative px means no point yet. A level without games is passed over, and the line
        // then joins its neighbours directly.
        int px = -1, py = -1;
        for (size_t i = 0; i < levels.size(); ++i) {
            const LabSummary& s = summaries[m][i];
            if (s.games == 0) continue;
            const int x = xOf(i), y = yOfRate(s.WinRate());
            if (px >= 0) p.Line(px, py, x, y, kLine[slot], 3);
            p.Dot(x, y, 5, kLine[slot]);
            px = x;
            py = y;
        }
    }
    // The 95 % a level must reach with videos.
    p.Line(kLeft, yOfRate(kLabProvenRate), kRight, yOfRate(kLabProvenRate), {120, 170, 120}, 1);

    // Under the axis: level, tiles, types.
    const char* rows[] = {"level", "tiles", "types"};
    for (int r = 0; r < 3; ++r) p.Text(rows[r], kLeft - 12, kBottom + 24 + 24 * r, 1.0f, kInk, true);
    for (size_t i = 0; i < levels.size(); ++i) {
        p.Text(std::to_string(levels[i].level), xOf(i), kBottom + 24, 0.5f, kInk, true);
        p.Text(std::to_string(levels[i].tiles), xOf(i), kBottom + 48, 0.5f, kInk, true);
        p.Text(std::to_string(levels[i].types), xOf(i), kBottom + 72, 0.5f, kInk, true);
    }

    // Title and legend.
    int seeds = 0;
    // RunLab numbers seeds from 1, so the highest one seen stands for the count per level and
    // mode.
    for (const LabResult& r : results) seeds = std::max(seeds, static_cast<int>(r.game.seed));
    p.Text("Capy Club level lab: win rate (lines, left) and median time used (bars, right), " +
               std::to_string(seeds) + " seeds a level and mode, " + std::to_string(results.size()) +
               " games",
           kLeft, 36, 0.0f, kInk);
    int lx = kLeft;
    for (size_t m = 0; m < modes.size(); ++m) {
        const int slot = modes[m] == "free" ? 0 : 1;
        p.Line(lx, 76, lx + 30, 76, kLine[slot], 3);
        p.Text(modes[m] + " won", lx + 38, 76, 0.0f, kInk, true);
        p.Fill(lx + 150, 68, 22, 16, kBar[slot]);
        p.Text(modes[m] + " median time", lx + 180, 76, 0.0f, kInk, true);
        lx += 380;
    }
    p.Line(lx, 76, lx + 30, 76, {120, 170, 120}, 1);
    p.Text("95 % with videos", lx + 38, 76, 0.0f, kInk, true);

    // The PNG is written from the surface, so shapes still queued in the renderer must reach it
    // first.
    SDL_RenderFlush(renderer.get());
    if (font) TTF_CloseFont(font);
    if (small) TTF_CloseFont(small);
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        eng::Log::Error("[Lab] the chart could not be written to " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace capy
