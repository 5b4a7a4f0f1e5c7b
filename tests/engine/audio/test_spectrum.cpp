// Spectra of a source's own output and of the listener's mix: 256 bins from 512 samples of
// channel 0, magnitudes |X| / 512 (a full-scale bin-centred sine reads 0.5 with the rectangular
// window, 0.5 * 0.35875 with Blackman-Harris).
#include <algorithm>
#include <numeric>
#include <vector>

#include "tests/engine/audio/audio_test_support.h"

namespace {

using capytest::MakeSine;

struct ToneCase {
    const char* name;
    int clipRate;
    double hz;
    eng::FFTWindow window;
    int bin;       // where the peak must be
    float peakLo;  // its magnitude range
    float peakHi;
    float farMax;  // every bin more than 3 away stays below this
};

class SourceSpectrum : public capytest::AudioWorld {};

class ToneSpectrum : public capytest::AudioWorld, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(ToneSpectrum, PeaksInTheTonesBin) {
    const ToneCase c = GetParam();
    auto* src = Source(MakeSine(c.clipRate, c.hz, 1.0, 1.0f), true);
    src->Play();
    TickFrames(20);
    std::vector<float> own(256, 7.0f), heard(256, 7.0f);
    src->GetSpectrumData(own.data(), 256, 0, c.window);
    eng::AudioListener::GetSpectrumData(heard.data(), 256, 0, c.window);
    for (const auto* spectrum : {&own, &heard}) {
        const auto& s = *spectrum;
        const int peak = static_cast<int>(std::max_element(s.begin(), s.end()) - s.begin());
        EXPECT_EQ(peak, c.bin);
        EXPECT_GE(s[c.bin], c.peakLo);
        EXPECT_LE(s[c.bin], c.peakHi);
        for (int k = 0; k < 256; ++k)
            if (std::abs(k - c.bin) > 3) {
                ASSERT_LT(s[k], c.farMax) << "bin " << k;
            }
    }
}

constexpr auto kRect = eng::FFTWindow::Rectangular;
constexpr auto kBH = eng::FFTWindow::BlackmanHarris;

INSTANTIATE_TEST_SUITE_P(
    Tones, ToneSpectrum,
    ::testing::Values(
        // 3750 Hz = bin 40 exactly (93.75 Hz a bin at 48 kHz).
        ToneCase{"centred_rect", 48000, 3750.0, kRect, 40, 0.49f, 0.51f, 1e-3f},
        ToneCase{"centred_bh", 48000, 3750.0, kBH, 40, 0.175f, 0.185f, 1e-4f},
        // Linear interpolation softens a tone at 0.17 of the clip rate by about 9 % and leaves a
        // faint image at 22050 - 3750 Hz (bin 195, 27 dB down, as linear interpolation predicts).
        ToneCase{"resampled_bh", 22050, 3750.0, kBH, 40, 0.15f, 0.185f, 1e-2f},
        // 1000 Hz falls at 10.67 bins: the nearest bin leads, the rectangular window leaks.
        ToneCase{"between_rect", 44100, 1000.0, kRect, 11, 0.3f, 0.5f, 0.1f},
        ToneCase{"between_bh", 44100, 1000.0, kBH, 11, 0.1f, 0.185f, 1e-3f},
        // The performers' high band starts at bin 180 (16.9 kHz).
        ToneCase{"high_bh", 48000, 18000.0, kBH, 192, 0.175f, 0.185f, 1e-4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceSpectrum, HighBandAverageSeesOnlyHighTones) {
    auto* low = Source(MakeSine(48000, 2000.0, 1.0, 0.5f), true, "low");
    auto* high = Source(MakeSine(48000, 20000.0, 1.0, 0.5f), true, "high");
    low->Play();
    high->Play();
    TickFrames(5);
    auto band = [](const eng::AudioSource* s) {
        std::vector<float> spectrum(256);
        s->GetSpectrumData(spectrum.data(), 256, 0, eng::FFTWindow::BlackmanHarris);
        return std::accumulate(spectrum.begin() + 180, spectrum.end(), 0.0f) / 76.0f;
    };
    EXPECT_GT(band(high), 1e-3f);
    EXPECT_LT(band(low), 1e-6f);  // each source hears only its own sound
}

TEST_F(SourceSpectrum, SilenceBeforeAnythingPlays) {
    std::vector<float> s(256, 7.0f);
    eng::AudioListener::GetSpectrumData(s.data(), 256, 0, eng::FFTWindow::Rectangular);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 0.0f);
    auto* src = Source(MakeSine(48000, 3750.0, 1.0), true);
    std::fill(s.begin(), s.end(), 7.0f);
    src->GetSpectrumData(s.data(), 256, 0, eng::FFTWindow::Rectangular);  // never played
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 0.0f);
}

// Bad requests log, fill the buffer with zeros and never read out of range.
struct BadRequest {
    const char* name;
    int n;
    int channel;
    bool spectrum;
    const char* warning;
};

class BadRequests : public capytest::AudioWorld, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(BadRequests, LogAndAnswerSilence) {
    const BadRequest c = GetParam();
    auto* src = Source(MakeSine(48000, 3750.0, 1.0), true);
    src->Play();
    TickFrames(5);
    for (int who = 0; who < 2; ++who) {
        log.Clear();
        std::vector<float> out(std::max(c.n, 1), 7.0f);
        if (c.spectrum) {
            if (who == 0) src->GetSpectrumData(out.data(), c.n, c.channel, eng::FFTWindow::Rectangular);
            else eng::AudioListener::GetSpectrumData(out.data(), c.n, c.channel, eng::FFTWindow::Rectangular);
        } else {
            if (who == 0) src->GetOutputData(out.data(), c.n, c.channel);
            else eng::AudioListener::GetOutputData(out.data(), c.n, c.channel);
        }
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.warning)) << (who ? "listener" : "source");
        if (c.n > 0) {
            for (float x : out) ASSERT_EQ(x, 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BadRequests,
    ::testing::Values(BadRequest{"bins_not_power_of_two", 100, 0, true, "100 bins is not a power of two"},
                      BadRequest{"bins_too_many", 2048, 0, true, "2048 bins is not a power of two"},
                      BadRequest{"spectrum_channel", 256, 2, true, "channel 2 does not exist"},
                      BadRequest{"spectrum_empty", 0, 0, true, "no buffer to fill"},
                      BadRequest{"output_too_long", 4096, 0, false, "4096 samples asked"},
                      BadRequest{"output_channel", 64, -1, false, "channel -1 does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
