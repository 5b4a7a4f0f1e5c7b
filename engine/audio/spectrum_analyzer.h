#pragma once
// SpectrumAnalyzer: magnitude spectra of short sample windows, on the main thread, with kissfft.
//
// N bins come from a real FFT of 2N samples (the newest 2N frames of one channel). Bin k covers
// the frequency k * rate / (2N): with N = 256 at 48 kHz a bin is 93.75 Hz wide and bin 180 starts
// at 16.9 kHz. Magnitudes are |X[k]| / (2N) with the window applied as is (not normalised), so a
// full-scale sine centred on a bin reads 0.5 there with the rectangular window and 0.5 * 0.35875
// (the window's mean) = 0.179 with Blackman-Harris.
#include <memory>
#include <vector>

namespace eng {

enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

class SpectrumAnalyzer {
public:
    static constexpr int kMinBins = 64;
    static constexpr int kMaxBins = 1024;

    // Plans for 256 bins (the size the game asks for) are made up front; other sizes on first use.
    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // A power of two from kMinBins to kMaxBins.
    static bool ValidBins(int bins);
    // `samples`: 2 * bins time samples, oldest first. `out`: bins magnitudes. Bins must be valid.
    void Analyze(const float* samples, int bins, FFTWindow window, float* out);

private:
    struct Plan;
    Plan& PlanFor(int bins);
    std::vector<std::unique_ptr<Plan>> plans_;
};

}  // namespace eng
