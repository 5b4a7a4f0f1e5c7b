/*
 * Turns 2N time samples into N magnitudes: the samples are multiplied by a window table,
 * transformed by kissfft and scaled by 1 / (2N). Each size has one Plan holding the FFT state,
 * work buffers and window tables, built on first request and reused after that. Analyze writes
 * into those buffers, so one analyzer must not be used from two threads at once.
 */
#include "engine/audio/spectrum_analyzer.h"

#include <kiss_fftr.h>

#include <array>
#include <cmath>
#include <numbers>

namespace eng {

struct SpectrumAnalyzer::Plan {
    int bins = 0;
    kiss_fftr_cfg cfg = nullptr;
    std::vector<float> input;
    std::vector<kiss_fft_cpx> freq;
    std::array<std::vector<float>, 6> windows;  // by FFTWindow, filled on first use

    // A real FFT of 2n samples yields n + 1 values, from zero frequency up to and including half
    // the sample rate.
    explicit Plan(int n) : bins(n), cfg(kiss_fftr_alloc(2 * n, 0, nullptr, nullptr)), input(2 * n), freq(n + 1) {}
    ~Plan() { kiss_fftr_free(cfg); }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    const std::vector<float>& Window(FFTWindow w) {
        std::vector<float>& table = windows[static_cast<size_t>(w)];
        if (!table.empty()) return table;
        const int m = 2 * bins;
        table.resize(m);
        // Periodic windows (denominator m, not m - 1): the right form for spectral analysis.
        const double step = 2.0 * std::numbers::pi / m;
        for (int i = 0; i < m; ++i) {
            const double x = step * i;
            double v = 1.0;
            switch (w) {
                case FFTWindow::Rectangular: v = 1.0; break;
                // Rises from 0 at i = 0 to 1 in the middle; with m = 512, i = 384 gives 1 - 128 /
                // 256 = 0.5.
                case FFTWindow::Triangle: v = 1.0 - std::abs((i - m / 2.0) / (m / 2.0)); break;
                case FFTWindow::Hamming: v = 0.54 - 0.46 * std::cos(x); break;
                case FFTWindow::Hanning: v = 0.5 - 0.5 * std::cos(x); break;
                case FFTWindow::Blackman: v = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x); break;
                case FFTWindow::BlackmanHarris:
                    v = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
                    break;
            }
            table[i] = static_cast<float>(v);
        }
        return table;
    }
};

SpectrumAnalyzer::SpectrumAnalyzer() {
    PlanFor(256).Window(FFTWindow::BlackmanHarris);
    PlanFor(256).Window(FFTWindow::Rectangular);
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

bool SpectrumAnalyzer::ValidBins(int bins) {
    // A power of two shares no bit with its predecessor: 256 & 255 is 0, while 384 & 383 is 256.
    return bins >= kMinBins && bins <= kMaxBins && (bins & (bins - 1)) == 0;
}

SpectrumAnalyzer::Plan& SpectrumAnalyzer::PlanFor(int bins) {
    for (auto& p : plans_)
        if (p->bins == bins) return *p;
    // Held by pointer, so references to earlier plans survive when the vector grows.
    plans_.push_back(std::make_unique<Plan>(bins));
    return *plans_.back();
}

void SpectrumAnalyzer::Analyze(const float* samples, int bins, FFTWindow window, float* out) {
    Plan& p = PlanFor(bins);
    const std::vector<float>& w = p.Window(window);
    const int m = 2 * bins;
    for (int i = 0; i < m; ++i) p.input[i] = samples[i] * w[i];
    kiss_fftr(p.cfg, p.input.data(), p.freq.data());
    const float scale = 1.0f / static_cast<float>(m);
    // Stops before freq[bins], so the value at half the sample rate is not reported.
    for (int k = 0; k < bins; ++k) out[k] = std::hypot(p.freq[k].r, p.freq[k].i) * scale;
}

}  // namespace eng
