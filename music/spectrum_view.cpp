/*
 * Turns the listener's 256-bin spectrum into four screen-space polylines and draws them as thin
 * quads. Sample fills the bin buffer and hands it to Layout, which rebuilds the lines; Paint only
 * reads them, so it shows the latest layout, or nothing before the first. Hook registers Paint
 * behind the debug flag, which Sample itself does not test.
 */
#include "music/spectrum_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/ui_draw_list.h"

namespace capy {

SpectrumView::Globals& SpectrumView::G() {
    return eng::World::Current().context().Get<Globals>();
}

namespace {

constexpr float kLeft = 20.0f, kTop = 150.0f;  // the panel, logical pixels from the top-left
constexpr float kPlotW = 330.0f, kPlotH = 170.0f;
constexpr float kGap = 20.0f;
constexpr float kThickness = 2.0f;
const glm::vec4 kColors[SpectrumView::kLines] = {
    {1.0f, 0.3f, 0.3f, 1.0f}, {0.3f, 1.0f, 0.4f, 1.0f}, {0.3f, 0.6f, 1.0f, 1.0f}, {1.0f, 0.9f, 0.3f, 1.0f}};

// Maps a magnitude to a plot height: 0.01 is -40 dB, giving (-40 + 100) / 100 = 0.6. Zero takes
// the floor directly, as its logarithm is not finite.
float Db01(float m) {
    const float db = m > 0.0f ? 20.0f * std::log10(m) : SpectrumView::kFloorDb;
    return std::clamp((db - SpectrumView::kFloorDb) / -SpectrumView::kFloorDb, 0.0f, 1.0f);
}

}  // namespace

SpectrumView::SpectrumView() {
    for (auto& l : lines_) l.reserve(kBins);
}

void SpectrumView::Sample() {
    eng::AudioListener::GetSpectrumData(spectrum_.data(), kBins, 0, eng::FFTWindow::Rectangular);
    Layout(spectrum_.data());
}

void SpectrumView::Layout(const float* m) {
    const float logTop = std::log10(static_cast<float>(kBins - 1));
    for (int k = 0; k < kLines; ++k) {
        std::vector<glm::vec2>& l = lines_[static_cast<size_t>(k)];
        l.clear();
        // The low bit of k picks decibels and the right column, k / 2 the logarithmic lower row: k
        // = 2 has its bottom edge at 150 + 190 + 170 = 510.
        const bool logX = k >= 2, dbY = k % 2 == 1;
        const float x0 = kLeft + (k % 2) * (kPlotW + kGap);
        const float y0 = kTop + (k / 2) * (kPlotH + kGap) + kPlotH;  // the plot's bottom edge
        // Either axis yields 255 points ending at fx = 1: linear takes bins 0..254, logarithmic
        // 1..255 because log10(0) is not finite.
        for (int i = logX ? 1 : 0; i < kBins - (logX ? 0 : 1); ++i) {
            const float fx =
                logX ? std::log10(static_cast<float>(i)) / logTop : static_cast<float>(i) / (kBins - 2);
            const float v = std::isfinite(m[i]) ? std::max(m[i], 0.0f) : 0.0f;
            const float fy = dbY ? Db01(v) : std::clamp(v * kLinearGain, 0.0f, 1.0f);
            l.push_back({x0 + fx * kPlotW, y0 - fy * kPlotH});
        }
    }
}

void SpectrumView::Paint(eng::UiDrawList& list) const {
    for (int k = 0; k < kLines; ++k) {
        const std::vector<glm::vec2>& l = lines_[static_cast<size_t>(k)];
        for (size_t i = 1; i < l.size(); ++i) {
            const glm::vec2 a = l[i - 1], b = l[i];
            const glm::vec2 d = b - a;
            const float len = glm::length(d);
            // Coincident points have no direction, and dividing by len would give NaN corners.
            if (len <= 0.0f) continue;
            const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (kThickness * 0.5f);
            const glm::vec2 c[4] = {a + n, b + n, b - n, a - n};
            list.AddQuad(c, {0.0f, 0.0f}, {1.0f, 1.0f}, kColors[k], nullptr);
        }
    }
}

void SpectrumView::Hook(eng::World& world) {
    eng::RenderSystem* render = world.GetSystem<eng::RenderSystem>();
    if (!render || painter_ != 0) return;
    // The callback captures this, so Unhook must run before the view is destroyed. A nonzero
    // painter_ marks it as hooked and makes a second Hook do nothing.
    painter_ = render->AddUiPainter([this](eng::UiDrawList& list) {
        if (debugView()) Paint(list);
    });
}

void SpectrumView::Unhook(eng::World& world) {
    if (painter_ == 0) return;
    if (eng::RenderSystem* render = world.GetSystem<eng::RenderSystem>()) render->RemoveUiPainter(painter_);
    painter_ = 0;
}

}  // namespace capy
