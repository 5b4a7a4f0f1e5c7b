#include "tools/asset_gen/sound.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gen {
namespace {

constexpr double kTau = 6.283185307179586;

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// An instrument: partials (frequency ratio, level), an attack, and a decay time constant that
// shortens for higher partials (as struck or plucked things do). decay <= 0 means sustained.
struct Timbre {
    std::vector<double> ratios, levels;
    double attack = 0.005, decay = 0.4, release = 0.03;
};

const Timbre kPluck{{1, 2, 4}, {1, 0.3, 0.08}, 0.004, 0.32, 0.03};
const Timbre kMarimba{{1, 4, 9.2}, {1, 0.22, 0.05}, 0.003, 0.45, 0.04};
const Timbre kBell{{1, 2.76, 5.4, 8.93}, {1, 0.45, 0.22, 0.1}, 0.002, 0.7, 0.05};
const Timbre kPad{{1, 2, 3}, {1, 0.25, 0.08}, 0.25, 0.0, 0.35};
const Timbre kBass{{1, 2}, {1, 0.22}, 0.01, 0.5, 0.05};
const Timbre kBlip{{1, 3, 5}, {1, 0.25, 0.08}, 0.002, 0.06, 0.01};

// A mono mix buffer. A looping track wraps notes that run past its end round to its start, so
// the last sample flows into the first and the loop point cannot click.
class Track {
public:
    Track(double seconds, bool loop) : s_(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0), loop_(loop) {}

    // One note from `start` for `dur` seconds (the release is added after dur).
    void Note(double start, double dur, double freq, double amp, const Timbre& t) {
        const double total = dur + t.release;
        const long first = std::lround(start * kSampleRate);
        const long count = std::lround(total * kSampleRate);
        for (long i = 0; i < count; ++i) {
            const double time = static_cast<double>(i) / kSampleRate;
            double env = std::min(1.0, time / t.attack);
            if (time > dur) env *= std::max(0.0, 1.0 - (time - dur) / t.release);
            double v = 0;
            for (size_t k = 0; k < t.ratios.size(); ++k) {
                const double d = t.decay > 0 ? std::exp(-time * (1.0 + 0.7 * static_cast<double>(k)) / t.decay) : 1.0;
                v += t.levels[k] * d * std::sin(kTau * freq * t.ratios[k] * time);
            }
            Add(first + i, amp * env * v);
        }
    }

    // A sine whose pitch glides exponentially from f0 to f1 over `dur`, with an exponential fade.
    void Sweep(double start, double dur, double f0, double f1, double amp, double decay) {
        const long first = std::lround(start * kSampleRate);
        const long count = std::lround(dur * kSampleRate);
        double phase = 0;
        for (long i = 0; i < count; ++i) {
            const double time = static_cast<double>(i) / kSampleRate;
            const double f = f0 * std::pow(f1 / f0, time / dur);
            phase += kTau * f / kSampleRate;
            const double env = std::min(1.0, time / 0.001) * std::exp(-time / decay) * (1.0 - time / dur);
            Add(first + i, amp * env * std::sin(phase));
        }
    }

    // Softened noise (one-pole low-pass), for pops and ticks.
    void Noise(double start, double dur, double amp, double decay, double smooth) {
        const long first = std::lround(start * kSampleRate);
        const long count = std::lround(dur * kSampleRate);
        double lp = 0;
        for (long i = 0; i < count; ++i) {
            seed_ = seed_ * 1664525u + 1013904223u;
            const double white = static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0;
            lp += (white - lp) * smooth;
            const double time = static_cast<double>(i) / kSampleRate;
            const double env = std::min(1.0, time / 0.0005) * std::exp(-time / decay) * (1.0 - time / dur);
            Add(first + i, amp * env * lp);
        }
    }

    // Scales the mix so its loudest sample reaches `peak` (0..1) and converts to 16-bit.
    std::vector<int16_t> Finish(double peak) const {
        double top = 0;
        for (double v : s_) top = std::max(top, std::fabs(v));
        const double g = top > 0 ? peak / top : 0;
        std::vector<int16_t> out(s_.size());
        // A one-shot fades over its last 5 ms in case a tail was cut; a loop must stay untouched.
        const size_t fade = loop_ ? 0 : std::min(s_.size(), static_cast<size_t>(kSampleRate / 200));
        for (size_t i = 0; i < s_.size(); ++i) {
            const size_t left = s_.size() - 1 - i;
            const double f = left < fade ? static_cast<double>(left) / static_cast<double>(fade) : 1.0;
            out[i] = static_cast<int16_t>(std::lrint(std::clamp(s_[i] * g * f, -1.0, 1.0) * 32767.0));
        }
        return out;
    }

private:
    void Add(long i, double v) {
        const long n = static_cast<long>(s_.size());
        if (loop_) i %= n;
        if (i >= 0 && i < n) s_[static_cast<size_t>(i)] += v;
    }

    std::vector<double> s_;
    bool loop_;
    unsigned seed_ = 0xC0FFEEu;
};

// The in-level loop: 120 beats a minute, four bars of C, A minor, F, G; exactly 8 seconds.
std::vector<int16_t> GameMusic() {
    const double beat = 0.5;
    Track t(16 * beat, true);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[4] = {48, 45, 41, 43};
    const int melody[4][8] = {{72, -1, 76, 79, 76, -1, 74, 72},
                              {69, -1, 72, 76, 74, 72, -1, 69},
                              {65, 69, 72, -1, 74, 72, 69, -1},
                              {67, -1, 71, 74, 79, -1, 74, 71}};
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4 * beat;
        for (int n : chords[bar]) t.Note(b0, 4 * beat - 0.2, Midi(n), 0.07, kPad);
        t.Note(b0, 0.45, Midi(bass[bar]), 0.22, kBass);
        t.Note(b0 + 2 * beat, 0.45, Midi(bass[bar] + 7), 0.18, kBass);
        for (int e = 0; e < 8; ++e) {
            if (melody[bar][e] >= 0) t.Note(b0 + e * beat / 2, 0.22, Midi(melody[bar][e]), 0.2, kPluck);
            if (e % 2 == 1) t.Noise(b0 + e * beat / 2, 0.05, 0.035, 0.012, 0.6);
        }
    }
    return t.Finish(0.7);
}

// The lobby loop: slower (96 a minute), marimba over F, D minor, B flat, C; exactly 10 seconds.
std::vector<int16_t> LobbyMusic() {
    const double beat = 0.625;
    Track t(16 * beat, true);
    const int chords[4][3] = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    const int bass[4] = {41, 38, 46, 48};
    const int melody[4][8] = {{77, -1, 81, 84, -1, 81, 79, -1},
                              {74, -1, 77, 81, 79, -1, 77, -1},
                              {70, 74, 77, -1, 79, 77, 74, -1},
                              {72, -1, 76, 79, 84, -1, 79, 76}};
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4 * beat;
        for (int n : chords[bar]) t.Note(b0, 4 * beat - 0.25, Midi(n - 12), 0.06, kPad);
        t.Note(b0, 0.6, Midi(bass[bar]), 0.2, kBass);
        t.Note(b0 + 2 * beat, 0.6, Midi(bass[bar]), 0.15, kBass);
        for (int e = 0; e < 8; ++e)
            if (melody[bar][e] >= 0) t.Note(b0 + e * beat / 2, 0.28, Midi(melody[bar][e]), 0.2, kMarimba);
        t.Note(b0 + 3.5 * beat, 0.3, Midi(chords[bar][2] + 24), 0.04, kBell);
    }
    return t.Finish(0.6);
}

std::vector<int16_t> Tap() {
    Track t(0.09, false);
    t.Sweep(0, 0.09, 1400, 700, 0.8, 0.02);
    t.Noise(0, 0.006, 0.3, 0.002, 0.5);
    return t.Finish(0.85);
}

std::vector<int16_t> ButtonBlip() {
    Track t(0.2, false);
    t.Note(0, 0.05, 880, 0.6, kBlip);
    t.Note(0.06, 0.08, 1320, 0.6, kBlip);
    return t.Finish(0.8);
}

// Combo n (1..8) climbs the C major scale from C6, so a longer chain rings higher.
std::vector<int16_t> Combo(int n) {
    static const int scale[8] = {84, 86, 88, 89, 91, 93, 95, 96};
    const double f = Midi(scale[std::clamp(n, 1, 8) - 1] - 12);
    Track t(0.8, false);
    t.Note(0, 0.65, f, 0.6, kBell);
    t.Note(0.04, 0.55, f * 1.5, 0.18, kBell);
    return t.Finish(0.85);
}

// The elimination pop: a rising bubble, a soft burst and a small sparkle.
std::vector<int16_t> Pop() {
    Track t(0.4, false);
    t.Sweep(0, 0.16, 280, 950, 0.7, 0.06);
    t.Noise(0, 0.12, 0.35, 0.03, 0.25);
    t.Note(0.06, 0.25, 1760, 0.15, kBell);
    return t.Finish(0.85);
}

// The card draw: ticks that slow down as the highlight settles, then a ding.
std::vector<int16_t> Draw() {
    std::vector<double> ticks;
    double at = 0, gap = 0.05;
    while (at < 1.3) {
        ticks.push_back(at);
        at += gap;
        gap *= 1.13;
    }
    Track t(at + 0.5, false);
    for (double tick : ticks) t.Note(tick, 0.015, 1500, 0.35, kBlip);
    t.Note(at, 0.4, Midi(88), 0.6, kBell);
    t.Note(at, 0.4, Midi(95), 0.25, kBell);
    return t.Finish(0.8);
}

}  // namespace

void MakeSound(Output& out) {
    out.Wav("Audio/游戏内bgm.wav", GameMusic(), kSampleRate);
    out.Wav("Audio/大厅bgm.wav", LobbyMusic(), kSampleRate);
    out.Wav("Audio/点击.wav", Tap(), kSampleRate);
    out.Wav("Audio/按钮.wav", ButtonBlip(), kSampleRate);
    for (int n = 1; n <= 8; ++n) out.Wav("Audio/Combo" + std::to_string(n) + ".wav", Combo(n), kSampleRate);
    out.Wav("Audio/消除.wav", Pop(), kSampleRate);
    out.Wav("Audio/抽奖.wav", Draw(), kSampleRate);
}

}  // namespace gen
