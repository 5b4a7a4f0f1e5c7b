// The music stage's generated sound, as shipped in the build's assets: loudness of the parts, the
// colour a small speaker needs, the notes of each set's scale, and each set's jingle.
#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/asset_gen/loudness.h"

namespace {

namespace fs = std::filesystem;

fs::path Music() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "assets" / "Music";
}

struct SetSound {
    const char* folder;
    double bpm;
    bool swung;              // off-beat eighths on the last third of the beat
    std::vector<int> scale;  // pitch classes, tonic first
};
const SetSound kSets[] = {
    {"Pond", 120, false, {0, 2, 4, 5, 7, 9, 11}},
    {"Lounge", 90, true, {0, 2, 4, 5, 7, 9, 11}},
    {"Fair", 105, false, {2, 4, 6, 7, 9, 11, 1}},
};
const char* const kObjects[] = {"kick", "snare", "hats", "bass", "keys", "pad", "lead", "voice", "fx"};

gen::WavData Read(const fs::path& p) {
    gen::WavData w;
    std::string error;
    EXPECT_TRUE(gen::ReadSound(p.string(), w, error)) << p << ": " << error;
    return w;
}

std::vector<fs::path> Variants(const char* set, const char* object) {
    std::vector<fs::path> out;
    for (char v = 'a'; v <= 'c'; ++v) {
        const fs::path p = gen::SoundFile((Music() / set / (std::string(object) + "_" + v)).string());
        if (fs::exists(p)) out.push_back(p);
    }
    return out;
}

// Power per frequency bin, summed over Hann-windowed frames of `n` samples.
std::vector<double> PowerSpectrum(const std::vector<float>& s, int n = 4096) {
    std::vector<double> power(static_cast<size_t>(n / 2 + 1), 0.0);
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    std::vector<float> in(static_cast<size_t>(n));
    std::vector<kiss_fft_cpx> out(static_cast<size_t>(n / 2 + 1));
    for (size_t start = 0; start + static_cast<size_t>(n) <= s.size(); start += static_cast<size_t>(n / 2)) {
        for (int i = 0; i < n; ++i)
            in[static_cast<size_t>(i)] = s[start + static_cast<size_t>(i)] *
                                         static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * i / n));
        kiss_fftr(cfg, in.data(), out.data());
        for (size_t k = 0; k < out.size(); ++k) power[k] += out[k].r * out[k].r + out[k].i * out[k].i;
    }
    kiss_fftr_free(cfg);
    return power;
}

// Share of the power between `lo` and `hi` Hz.
double Share(const std::vector<double>& power, int rate, double lo, double hi) {
    double in = 0, all = 0;
    const double bin = static_cast<double>(rate) / 4096.0;
    for (size_t k = 1; k < power.size(); ++k) {
        all += power[k];
        if (k * bin >= lo && k * bin < hi) in += power[k];
    }
    return all > 0 ? in / all : 0.0;
}

// Share of the sounded notes (spectral peaks from 100 Hz to 2 kHz within 25 cents of a note, by
// power) on pitch classes outside `scale`. Peaks far from any note are left out: they are the
// natural 7th and 11th harmonics of a rich tone, or the partials of a bell, not notes played.
double OutOfScale(const std::vector<float>& s, int rate, const std::vector<int>& scale) {
    constexpr int kN = 16384;
    const std::vector<double> power = PowerSpectrum(s, kN);
    const double top = *std::max_element(power.begin(), power.end());
    const double bin = static_cast<double>(rate) / kN;
    double out = 0, all = 0;
    for (size_t k = 2; k + 1 < power.size(); ++k) {
        const double hz = k * bin;
        if (hz < 100 || hz > 2000 || power[k] < 1e-4 * top) continue;
        if (power[k] <= power[k - 1] || power[k] < power[k + 1]) continue;
        // The peak's frequency between bins, from the parabola through its neighbours (in dB).
        const double a = std::log(power[k - 1]), b = std::log(power[k]), c = std::log(power[k + 1]);
        const double shift = 0.5 * (a - c) / (a - 2 * b + c);
        const double note = 69 + 12 * std::log2((static_cast<double>(k) + shift) * bin / 440.0);
        if (std::fabs(note - std::round(note)) > 0.25) continue;
        const int pc = (static_cast<int>(std::lround(note)) % 12 + 12) % 12;
        all += power[k];
        if (std::find(scale.begin(), scale.end(), pc) == scale.end()) out += power[k];
    }
    return all > 0 ? out / all : 1.0;
}

// The meter itself: a full-scale 997 Hz sine reads -3.01 LUFS in mono (the standard's reference),
// level scales in dB, a second identical channel adds 3 LU, and the gates leave out silence.
TEST(Loudness, TheMeterReadsTheReferenceToneAndGatesSilence) {
    auto tone = [](double amplitude, double seconds, double hz = 997.0) {
        std::vector<float> s(static_cast<size_t>(seconds * 48000));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / 48000));
        return s;
    };
    EXPECT_NEAR(gen::IntegratedLoudness(tone(1.0, 5), 1, 48000), -3.01, 0.05);
    EXPECT_NEAR(gen::IntegratedLoudness(tone(0.1, 5), 1, 48000), -23.01, 0.05);
    std::vector<float> stereo;
    for (float v : tone(0.1, 5)) stereo.insert(stereo.end(), {v, v});
    EXPECT_NEAR(gen::IntegratedLoudness(stereo, 2, 48000), -20.0, 0.05);
    // The head's shelf lifts the highs by about 4 dB; the ear's high-pass drops the lowest bass.
    EXPECT_NEAR(gen::IntegratedLoudness(tone(0.1, 5, 8000), 1, 48000), -23.01 + 3.3, 0.5);
    EXPECT_LT(gen::IntegratedLoudness(tone(0.1, 5, 20), 1, 48000), -23.01 - 10);
    // 2 s of tone in 20 s of near-silence: the silent blocks are gated out (the blocks that overlap
    // the tone's end in part pass the relative gate and pull it down a little).
    std::vector<float> sparse = tone(0.1, 2);
    sparse.resize(static_cast<size_t>(20 * 48000), 1e-5f);
    EXPECT_NEAR(gen::IntegratedLoudness(sparse, 1, 48000), -23.3, 0.2);
    EXPECT_EQ(gen::IntegratedLoudness(std::vector<float>(48000, 0.0f), 1, 48000), -200.0);
    EXPECT_EQ(gen::IntegratedLoudness(tone(1.0, 0.3), 1, 48000), -200.0) << "shorter than a block";
}

TEST(StageSound, EachSetsPartsSitWithinAFewLoudnessUnitsAndTheBandNearTheLobbyMusic) {
    const gen::WavData lobby = Read(Music().parent_path() / "Audio" / "大厅bgm.wav");
    const double lobbyLufs = gen::IntegratedLoudness(lobby.samples, lobby.channels, lobby.rate);
    for (const SetSound& set : kSets) {
        SCOPED_TRACE(set.folder);
        double lo = 1e9, hi = -1e9;
        std::vector<std::vector<float>> firsts;
        for (const char* object : kObjects) {
            SCOPED_TRACE(object);
            bool first = true;
            double olo = 1e9, ohi = -1e9;
            for (const fs::path& p : Variants(set.folder, object)) {
                const gen::WavData w = Read(p);
                const double l = gen::IntegratedLoudness(w.samples, w.channels, w.rate);
                olo = std::min(olo, l), ohi = std::max(ohi, l);
                if (first) firsts.push_back(w.samples);
                first = false;
            }
            ASSERT_LE(olo, ohi) << "no loop";
            EXPECT_LE(ohi - olo, 2.0) << "variants of one part";
            lo = std::min(lo, (olo + ohi) / 2), hi = std::max(hi, (olo + ohi) / 2);
        }
        EXPECT_LE(hi - lo, 4.0) << "spread of the parts";
        size_t longest = 0;
        for (const auto& f : firsts) longest = std::max(longest, f.size());
        std::vector<float> band(longest, 0.0f);
        for (const auto& f : firsts)
            for (size_t i = 0; i < longest; ++i) band[i] += f[i % f.size()];
        EXPECT_NEAR(gen::IntegratedLoudness(band, 1, 44100), lobbyLufs, 3.0) << "the full band";
        const gen::WavData jingle = Read(Music() / set.folder / "celebration.wav");
        EXPECT_NEAR(gen::IntegratedLoudness(jingle.samples, jingle.channels, jingle.rate),
                    gen::IntegratedLoudness(band, 1, 44100), 2.0)
            << "the jingle against the band";
    }
}

TEST(StageSound, HatsStopBelowSixteenKilohertzAndKickAndBassCarryAbove250Hertz) {
    for (const SetSound& set : kSets)
        for (const char* object : {"hats", "kick", "bass"})
            for (const fs::path& p : Variants(set.folder, object)) {
                SCOPED_TRACE(p.filename().string() + " of " + set.folder);
                const gen::WavData w = Read(p);
                const std::vector<double> power = PowerSpectrum(w.samples);
                if (std::string(object) == "hats")
                    EXPECT_LT(Share(power, w.rate, 16000, 30000), 1e-4);
                else
                    EXPECT_GT(Share(power, w.rate, 250, 30000), 0.03) << "nothing a small speaker plays";
            }
}

TEST(StageSound, TonalPartsKeepToTheirSetsScale) {
    // The parts that play notes of a scale. The Lounge's jazz harmony and walking bass are
    // chromatic on purpose, and the Pond's calls glide across whole fifths.
    const std::map<std::string, std::vector<const char*>> parts = {
        {"Pond", {"bass", "keys", "lead"}}, {"Fair", {"bass", "keys", "lead", "voice"}}};
    for (const SetSound& set : kSets) {
        if (!parts.contains(set.folder)) continue;
        for (const char* object : parts.at(set.folder))
            for (const fs::path& p : Variants(set.folder, object)) {
                SCOPED_TRACE(p.filename().string() + " of " + set.folder);
                const gen::WavData w = Read(p);
                EXPECT_LT(OutOfScale(w.samples, w.rate, set.scale), 0.06);
            }
    }
}

// The Fair's gong rings on the key: each strong partial of its low range (60..600 Hz) lies within
// 25 cents of a note of D major, where an inharmonic partial between two notes would clash.
TEST(StageSound, TheGongsPartialsSitOnTheSetsScale) {
    const SetSound& fair = kSets[2];
    const gen::WavData w = Read(gen::SoundFile((Music() / "Fair" / "fx_a").string()));
    constexpr int kN = 16384;
    const std::vector<double> power = PowerSpectrum(w.samples, kN);
    const double bin = static_cast<double>(w.rate) / kN;
    double top = 0;
    for (size_t k = 1; k < power.size(); ++k)
        if (k * bin >= 60 && k * bin <= 600) top = std::max(top, power[k]);
    int partials = 0;
    for (size_t k = 2; k + 1 < power.size(); ++k) {
        const double hz = k * bin;
        if (hz < 60 || hz > 600 || power[k] < 0.02 * top) continue;
        if (power[k] <= power[k - 1] || power[k] < power[k + 1]) continue;
        const double a = std::log(power[k - 1]), b = std::log(power[k]), c = std::log(power[k + 1]);
        const double note =
            69 + 12 * std::log2((static_cast<double>(k) + 0.5 * (a - c) / (a - 2 * b + c)) * bin / 440.0);
        const int pc = (static_cast<int>(std::lround(note)) % 12 + 12) % 12;
        ++partials;
        EXPECT_LE(std::fabs(note - std::round(note)), 0.25) << hz << " Hz lies between notes";
        EXPECT_NE(std::find(fair.scale.begin(), fair.scale.end(), pc), fair.scale.end())
            << hz << " Hz is off the key";
    }
    EXPECT_GE(partials, 3);
}

// Note starts by spectral flux (the rise of the banded magnitude spectrum from one 5 ms hop to the next):
// the peaks of the flux above a third of its largest, at least 60 ms apart. Unlike a level, it
// finds a note that starts while the one before still rings.
std::vector<double> FluxOnsets(const std::vector<float>& sound, int rate) {
    constexpr int kN = 1024;
    // Silence in front, so a note on the first sample rises like any other.
    std::vector<float> s(kN, 0.0f);
    s.insert(s.end(), sound.begin(), sound.end());
    const size_t hop = static_cast<size_t>(rate / 200);
    kiss_fftr_cfg cfg = kiss_fftr_alloc(kN, 0, nullptr, nullptr);
    std::vector<float> in(kN);
    std::vector<kiss_fft_cpx> out(kN / 2 + 1);
    std::vector<double> prev(kN / 2 + 1, 0.0), flux;
    for (size_t start = 0; start + kN <= s.size(); start += hop) {
        for (int i = 0; i < kN; ++i)
            in[static_cast<size_t>(i)] = s[start + static_cast<size_t>(i)] *
                                         static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * i / kN));
        kiss_fftr(cfg, in.data(), out.data());
        // Bands of 9 bins (about 390 Hz): a vibrato moves a partial within its band, a new note adds
        // to it.
        std::vector<double> mag(out.size());
        for (size_t k = 0; k < out.size(); ++k) mag[k] = std::hypot(out[k].r, out[k].i);
        double f = 0;
        for (size_t k = 0; k < out.size(); ++k) {
            double m = 0;
            for (size_t q = k >= 4 ? k - 4 : 0; q <= k + 4 && q < mag.size(); ++q) m += mag[q];
            f += std::max(0.0, m - prev[k]);
            prev[k] = m;
        }
        flux.push_back(f);
    }
    kiss_fftr_free(cfg);
    std::vector<double> onsets;
    if (flux.empty()) return onsets;
    const double top = *std::max_element(flux.begin(), flux.end());
    const size_t apart = static_cast<size_t>(0.06 * rate) / hop;
    for (size_t j = 1; j + 1 < flux.size(); ++j) {
        if (flux[j] < top / 3 || flux[j] < flux[j - 1] || flux[j] < flux[j + 1]) continue;
        if (!onsets.empty() && j * hop < static_cast<size_t>(onsets.back()) + apart * hop) continue;
        // The window ending in this hop saw the note: it started about a hop before the window's end.
        onsets.push_back(static_cast<double>(j * hop) - static_cast<double>(hop));
    }
    return onsets;
}

TEST(StageSound, EachJingleIsInItsSetsKeyAndTempo) {
    for (const SetSound& set : kSets) {
        SCOPED_TRACE(set.folder);
        const gen::WavData w = Read(Music() / set.folder / "celebration.wav");
        EXPECT_LT(OutOfScale(w.samples, w.rate, set.scale), 0.06) << "notes outside the key";
        // Its notes start on the set's eighths (swung: on thirds of a beat) from its first note, up
        // to the chord on the next bar line (what rings after it is no new note).
        const std::vector<double> on = FluxOnsets(w.samples, w.rate);
        ASSERT_GE(on.size(), 5u);
        const double beat = 60.0 / set.bpm * w.rate, grid = beat / (set.swung ? 3.0 : 2.0);
        int chord = 0;
        for (double o : on) {
            if (o - on.front() > 4.1 * beat) continue;
            chord += std::fabs(o - on.front() - 4 * beat) <= 0.012 * w.rate;
            const double off = std::fmod(o - on.front(), grid);
            EXPECT_LE(std::min(off, grid - off), 0.012 * w.rate) << "onset at frame " << o;
        }
        EXPECT_EQ(chord, 1) << "the chord on the bar line";
    }
}

}  // namespace
