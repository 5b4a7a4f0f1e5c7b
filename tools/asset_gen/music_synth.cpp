/*
 * Synthesises percussion, tonal voices and animal calls into a circular buffer of samples, then
 * turns that buffer into 16-bit audio at a requested loudness. A voice turns its duration into a
 * sample count, runs its own oscillators, filters and envelope sample by sample, and mixes the
 * result in through Loop::Add. Because Add wraps, a tail that runs past the end sounds at the
 * start, which makes the loop seamless. Voices other than Crackle also record their start through
 * Loop::Mark, and Marks later hands back the cleaned list. Noisy voices draw on the noise source
 * held by the loop. Finish leaves the mix untouched and works on a levelled copy, so it belongs
 * after the last voice.
 */
#include "tools/asset_gen/music_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/asset_gen/loudness.h"

namespace gen::music {
namespace {

constexpr double kTau = 6.283185307179586;

long Samples(double seconds) {
    return std::lround(seconds * kRate);
}

// A steady sine by rotation: two multiplies a sample instead of a sine call.
class Osc {
  public:
    // The pair (c_, s_) is a point on the unit circle that turns by a fixed angle per sample. With
    // phase 0 the first output is 0, so a partial starts without a jump.
    explicit Osc(double hz, double phase = 0) : c_(std::cos(phase)), s_(std::sin(phase)) {
        dc_ = std::cos(kTau * hz / kRate);
        ds_ = std::sin(kTau * hz / kRate);
    }
    double Next() {
        const double v = s_;
        // The new cosine waits in a local because the sine update on the next line still needs the
        // old c_.
        const double c = c_ * dc_ - s_ * ds_;
        s_ = s_ * dc_ + c_ * ds_;
        c_ = c;
        if (++n_ == 4096) {  // keep the length at 1 against rounding drift
            n_ = 0;
            const double g = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
            c_ *= g;
            s_ *= g;
        }
        return v;
    }

  private:
    double c_, s_, dc_, ds_;
    int n_ = 0;
};

// Attack-hold-release envelope for a note of `dur` seconds: 0 at both ends, so notes never click.
double Envelope(double t, double dur, double attack, double release) {
    if (t < 0 || t > dur + release) return 0;
    double e = t < attack ? t / attack : 1.0;
    if (t > dur) e *= 1.0 - (t - dur) / release;
    return e;
}

// Band-limited sawtooth step correction (polyBLEP).
double Blep(double p, double dp) {
    if (p < dp) {
        p /= dp;
        return p + p - p * p - 1.0;
    }
    if (p > 1.0 - dp) {
        p = (p - 1.0) / dp;
        return p * p + p + p + 1.0;
    }
    return 0.0;
}

// A one-pole low-pass whose corner can move every sample.
struct LowPass {
    double y = 0;
    double Step(double x, double hz) {
        // The exponential keeps the coefficient between 0 and 1 for a positive corner, so the
        // filter stays stable while the corner moves. Voices that scale the corner with pitch can
        // ask for very high values, which the cap holds at 20 kHz.
        const double a = 1.0 - std::exp(-kTau * std::min(hz, 20000.0) / kRate);
        y += a * (x - y);
        return y;
    }
};

// A two-pole resonator (band-pass) at `hz` with bandwidth `bw`, unit gain at the centre.
struct Resonator {
    double y1 = 0, y2 = 0;
    double Step(double x, double hz, double bw) {
        // The pole radius stays below 1 while bw is positive, which is what makes the ringing die
        // away. A narrower band gives a radius nearer 1 and a longer ring.
        const double r = std::exp(-M_PI * bw / kRate);
        const double a1 = 2 * r * std::cos(kTau * hz / kRate), a2 = -r * r;
        const double y = (1 - r) * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Centre frequencies in Hz of three resonances per vowel. Call picks a row by casting a Vowel to
// int, so the row order must match the order of that enum.
const double kFormants[5][3] = {
    {300, 870, 2240},   // u
    {450, 800, 2830},   // o
    {730, 1090, 2440},  // a
    {530, 1840, 2480},  // e
    {270, 2290, 3010},  // i
};
const double kFormantGain[3] = {1.0, 0.55, 0.3};

}  // namespace

// Equal temperament with note 69 at 440 Hz and twelve steps to the octave, so 57 gives 220 Hz.
// Fractions are valid: Pad detunes with them and Call glides through them.
double Hz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// The length is rounded once for the whole loop, not beat by beat. At 120 bpm, two bars of four
// beats last 4 s, or 176400 samples at 44100 Hz.
Loop::Loop(double bpm, int bars, int beatsPerBar) : beat_(60.0 / bpm) {
    s_.assign(static_cast<size_t>(Samples(beat_ * beatsPerBar * bars)), 0.0);
}

// Converts from the absolute beat position, so rounding stays within half a sample however far
// into the loop the beat lies. Adding up rounded beat lengths would drift.
long Loop::At(double b) const {
    return Samples(b * beat_);
}

// Accepts positions before the start or past the end; the loop must hold at least one frame for
// the modulo. With n = 176400, 176500 lands on 100 and -5 lands on 176395. The second step is
// needed because % keeps the sign of a negative number.
void Loop::Add(long i, double v) {
    const long n = frames();
    i %= n;
    if (i < 0) i += n;
    s_[static_cast<size_t>(i)] += v;
}

// Wraps the position as Add does, so a note placed slightly before the loop's start is marked near
// its end, where its attack really sounds.
void Loop::Mark(long at, double strength) {
    const long n = frames();
    at %= n;
    if (at < 0) at += n;
    marks_.emplace_back(at, strength);
}

// Returns attacks in time order, one per sample position, with strengths scaled so that the
// strongest is 1. Sorting brings equal positions together, so comparing with the last entry is
// enough to merge them, and the louder one wins. Strengths of 0.8 and 0.4 come out as 1 and 0.5;
// if none is above 0, they all become 0.
std::vector<std::pair<long, double>> Loop::Marks() const {
    std::vector<std::pair<long, double>> m = marks_;
    std::sort(m.begin(), m.end());
    std::vector<std::pair<long, double>> out;
    double top = 0;
    for (const auto& [at, v] : m) {
        top = std::max(top, v);
        if (!out.empty() && out.back().first == at)
            out.back().second = std::max(out.back().second, v);
        else
            out.emplace_back(at, v);
    }
    for (auto& o : out) o.second = top > 0 ? o.second / top : 0.0;
    return out;
}

namespace {

// The loudness of a loop as it repeats: three passes, so the gating blocks see the loop the way a
// listener hears it, however short it is.
double LoopLoudness(const std::vector<double>& s) {
    std::vector<float> looped;
    looped.reserve(s.size() * 3);
    for (int k = 0; k < 3; ++k)
        for (double v : s) looped.push_back(static_cast<float>(v));
    return IntegratedLoudness(looped, 1, kRate);
}

// Rounds off the few attack peaks above `knee` so they never pass `ceiling`: a drum's first
// millisecond carries no loudness, only the risk of clipping when the parts line up.
double SoftClip(double v, double knee, double ceiling) {
    const double a = std::fabs(v);
    if (a <= knee) return v;
    return std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), v);
}

// A Blackman-windowed sinc low-pass applied round a loop; 255 taps give a transition of about
// 1 kHz at 44.1 kHz and some 70 dB of stop band.
std::vector<double> LowPassRound(const std::vector<double>& s, double hz) {
    constexpr int kTaps = 255, kHalf = kTaps / 2;
    std::vector<double> h(kTaps);
    double sum = 0;
    for (int k = 0; k < kTaps; ++k) {
        const double x = k - kHalf;
        // At the centre tap the sinc formula is 0/0, so its limit, 2 * hz / kRate, is used
        // instead.
        const double sinc = x == 0 ? 2.0 * hz / kRate : std::sin(kTau * hz / kRate * x) / (M_PI * x);
        const double w =
            0.42 - 0.5 * std::cos(kTau * k / (kTaps - 1)) + 0.08 * std::cos(2 * kTau * k / (kTaps - 1));
        h[static_cast<size_t>(k)] = sinc * w;
        sum += h[static_cast<size_t>(k)];
    }
    const long n = static_cast<long>(s.size());
    std::vector<double> out(s.size(), 0.0);
    for (long i = 0; i < n; ++i) {
        double acc = 0;
        for (int k = 0; k < kTaps; ++k) {
            // The taps are centred on sample i, so the filter adds no delay and the marks still
            // line up with the audio. Wrapping the index lets the filter read across the seam,
            // which keeps the join continuous.
            long j = (i + k - kHalf) % n;
            if (j < 0) j += n;
            acc += h[static_cast<size_t>(k)] * s[static_cast<size_t>(j)];
        }
        // Dividing by the sum of the taps gives unit gain at 0 Hz, so the filter does not shift
        // the overall level.
        out[static_cast<size_t>(i)] = acc / sum;
    }
    return out;
}

}  // namespace

// Searches for the gain that puts the processed loop at `lufs`. Silence, or a mix measuring -150
// or lower, skips the search and comes out as zeros, since no sensible gain could be derived from
// it.
std::vector<int16_t> Loop::Finish(double lufs, double ceiling) const {
    double top = 0;
    for (double v : s_) top = std::max(top, std::fabs(v));
    std::vector<double> y(s_.size(), 0.0);
    const double start = LoopLoudness(s_);
    if (top > 0 && start > -150) {
        // Level, round off the peaks, band-limit, and level again: each step moves the loudness a
        // little, and a few rounds settle it.
        double g = std::pow(10.0, (lufs - start) / 20.0);
        for (int round = 0; round < 4; ++round) {
            // Each round starts again from the untouched mix with the corrected gain. Feeding y
            // back in would clip and filter the same audio repeatedly.
            for (size_t i = 0; i < s_.size(); ++i) y[i] = SoftClip(s_[i] * g, 0.6 * ceiling, ceiling);
            // Clipping adds harmonics, so the band limit has to follow it. A top_ of 0 or less
            // leaves the filter out.
            if (top_ > 0) y = LowPassRound(y, top_);
            const double now = LoopLoudness(y);
            if (std::fabs(now - lufs) < 0.05) break;
            g *= std::pow(10.0, (lufs - now) / 20.0);
        }
    }
    // The clamp keeps the cast within the 16-bit range, since band-limiting can lift a peak the
    // soft clip has already rounded.
    std::vector<int16_t> out(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(std::clamp(y[i], -1.0, 1.0) * 32767.0));
    return out;
}

// ---- drums and percussion ----

void Kick(Loop& l, long at, double amp, double f0, double f1, double decay) {
    l.Mark(at, amp);
    const long n = Samples(decay * 4);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f1 + (f0 - f1) * std::exp(-t / 0.035);
        phase += kTau * f / kRate;
        // After four decay times the exponential still stands near 2%, so the last factor brings
        // it to exactly 0 and the cut-off makes no click. The other drums end the same way.
        const double env = std::min(1.0, t / 0.0015) * std::exp(-t / decay) * (1.0 - t / (decay * 4));
        // Driven into a soft clip: the odd harmonics (3f, 5f, 7f) carry the pitch through a phone
        // speaker that has no real low end, and the knock of the beater marks the attack.
        const double body = std::tanh(4.0 * std::sin(phase)) / std::tanh(4.0);
        const double knock = std::sin(phase * 5.0) * std::exp(-t / 0.03);
        l.Add(at + i, amp * env * (0.8 * body + 0.35 * knock));
    }
}

// Noise for the wires over two sine tones for the shell, which die away within about 50 ms
// whatever `decay` is. A brush slows the attack from 1 to 12 ms, dulls the noise and cuts the
// tones to 30%, leaving mostly a swish.
void Snare(Loop& l, long at, double amp, double tone, double decay, bool brush) {
    l.Mark(at, amp);
    const long n = Samples(decay * 3.5);
    Osc body(tone), body2(tone * 1.6);
    double prev = 0;
    LowPass soft;
    const double attack = brush ? 0.012 : 0.001;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = l.noise.Next();
        // Subtracting part of the previous sample thins out the lows, leaving room for the two
        // tones underneath.
        double rattle = w - 0.6 * prev;
        prev = w;
        if (brush) rattle = soft.Step(rattle, 9000);
        const double fade = 1.0 - t / (decay * 3.5);
        const double env = std::min(1.0, t / attack) * fade;
        const double toneEnv = brush ? 0.3 : 1.0;
        l.Add(at + i, amp * env *
                          (0.55 * rattle * std::exp(-t / decay) +
                           toneEnv * (0.5 * body.Next() + 0.2 * body2.Next()) * std::exp(-t / 0.05)));
    }
}

// Three noise bursts start at 0, 11 and 22 ms, like several hands not quite together. The first
// two are short and the last one carries the tail. Only the first start is marked, so the clap
// counts as one attack.
void Clap(Loop& l, long at, double amp) {
    l.Mark(at, amp);
    for (int k = 0; k < 3; ++k) {
        const long start = at + Samples(0.011 * k);
        const double d = k == 2 ? 0.09 : 0.012;
        const long n = Samples(d * 3);
        Resonator band;
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double v = band.Step(l.noise.Next(), 1500, 1800) * 3.0 + 0.25 * l.noise.Next();
            l.Add(start + i, amp * std::min(1.0, t / 0.0007) * std::exp(-t / d) * (1 - t / (d * 3)) * v);
        }
    }
}

void Hat(Loop& l, long at, double amp, double decay) {
    l.Mark(at, amp);
    const long n = Samples(decay * 4);
    double prev = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = l.noise.Next();
        // The difference between neighbouring noise samples is a simple high-pass: slow movement
        // cancels and the hiss remains.
        const double hp = w - prev;
        prev = w;
        l.Add(at + i,
              amp * 0.6 * hp * std::min(1.0, t / 0.0005) * std::exp(-t / decay) * (1 - t / (decay * 4)));
    }
}

void Shaker(Loop& l, long at, double amp, double length) {
    l.Mark(at, amp);
    const long n = Samples(length);
    double prev = 0;
    for (long i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        const double w = l.noise.Next();
        const double hp = w - prev;
        prev = w;
        // The squared sine swells from 0 and back to 0, and the tilt puts its peak just before the
        // middle. The mark stays at the start of the stroke, ahead of its loudest point.
        const double env = std::pow(std::sin(M_PI * x), 2.0) * (1.0 - 0.5 * x);
        l.Add(at + i, amp * 0.5 * hp * env);
    }
}

void Cymbal(Loop& l, long at, double amp, double base, double decay) {
    l.Mark(at, amp);
    static const double ratios[6] = {1.0, 1.483, 1.932, 2.546, 2.63, 3.897};
    std::vector<Osc> oscs;
    // The highest partial runs at 3.897 * 4, about 15.6 times `base`, so `base` has to stay below
    // roughly 1400 Hz to keep it under half the sample rate.
    for (double r : ratios) oscs.emplace_back(base * r * 4.0);
    const long n = Samples(decay * 3);
    double prev = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double ring = 0;
        for (auto& o : oscs) ring += o.Next();
        const double w = l.noise.Next();
        const double hp = w - prev;
        prev = w;
        // The two decays sit in the mix below: the noise fades in about a third of the ring's
        // time, so a splash gives way to metal.
        const double env = std::min(1.0, t / 0.001) * (1 - t / (decay * 3));
        l.Add(at + i,
              amp * env * (0.08 * ring * std::exp(-t / decay) + 0.45 * hp * std::exp(-t / (decay * 0.35))));
    }
}

void Taiko(Loop& l, long at, double amp, double pitch) {
    l.Mark(at, amp);
    const double decay = 0.45;
    const long n = Samples(decay * 4);
    double phase = 0;
    LowPass thump;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = pitch * (1.0 + 0.5 * std::exp(-t / 0.05));
        // The phase is left to grow without wrapping. The overtone below uses phase * 2.3, and
        // taking off a whole turn would make it jump, as 2.3 is not a whole number.
        phase += kTau * f / kRate;
        const double env = std::min(1.0, t / 0.002) * (1 - t / (decay * 4));
        const double skin = thump.Step(l.noise.Next(), 900) * std::exp(-t / 0.03);
        l.Add(at + i, amp * env *
                          (std::tanh(2.0 * std::sin(phase)) / std::tanh(2.0) * std::exp(-t / decay) +
                           0.25 * std::sin(phase * 2.3) * std::exp(-t / 0.12) + 2.0 * skin));
    }
}

void HighDrum(Loop& l, long at, double amp, double pitch) {
    l.Mark(at, amp);
    const double decay = 0.07;
    const long n = Samples(decay * 4);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch starts 15% high and settles within a few hundredths of a second, the small
        // drop of a struck skin.
        phase += kTau * pitch * (1.0 + 0.15 * std::exp(-t / 0.01)) / kRate;
        const double env = std::min(1.0, t / 0.0008) * std::exp(-t / decay) * (1 - t / (decay * 4));
        l.Add(at + i, amp * env * (std::sin(phase) + 0.2 * l.noise.Next()));
    }
}

void WoodBlock(Loop& l, long at, double amp, double pitch) {
    l.Mark(at, amp);
    const double decay = 0.035;
    const long n = Samples(decay * 5);
    Osc a(pitch), b(pitch * 2.71);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.0004) * std::exp(-t / decay) * (1 - t / (decay * 5));
        l.Add(at + i, amp * env * (a.Next() + 0.35 * b.Next()));
    }
}

void Triangle(Loop& l, long at, double amp, double decay) {
    l.Mark(at, amp);
    static const double partials[5] = {1.0, 2.76, 5.4, 8.93, 13.3};
    std::vector<Osc> oscs;
    // The top partial is 1320 * 13.3, about 17.6 kHz, still below half the sample rate. Raising
    // the base pitch much would fold it back as a false tone.
    for (double p : partials) oscs.emplace_back(1320.0 * p);
    const long n = Samples(decay * 3);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0, g = 1.0;
        for (auto& o : oscs) {
            v += g * o.Next();
            // The weights 1, 0.7, 0.49, 0.34 and 0.24 add up to about 2.77, which the factor 0.35
            // below brings to just under 1.
            g *= 0.7;
        }
        l.Add(at + i,
              amp * 0.35 * v * std::min(1.0, t / 0.0005) * std::exp(-t / decay) * (1 - t / (decay * 3)));
    }
}

void Gong(Loop& l, long at, double amp, double length) {
    l.Mark(at, amp);
    // A tuned gong: its partials sit on degrees of a D major chord and scale (D, A, D, F#, A, B), each
    // with a slightly detuned twin for the beating, so it rings with the band instead of against it.
    static const double partials[6][2] = {{1.0, 1.0},    {1.4983, 0.6}, {2.0, 0.45},
                                          {2.5198, 0.3}, {2.9966, 0.2}, {3.3636, 0.12}};
    const double base = Hz(38);  // D2
    std::vector<Osc> oscs, beats;
    for (const auto& p : partials) {
        oscs.emplace_back(base * p[0]);
        // A twin 0.4% sharp beats slowly with its partner: about 0.3 times a second on the 73 Hz
        // base, and about once a second on the highest partial.
        beats.emplace_back(base * p[0] * 1.004);
    }
    const long n = Samples(length);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = t / length;
        // After a 20 ms onset the level rises to 1.4 times at 0.4 s and is back to 1 at 0.8 s, so
        // the gong blooms after the stroke.
        const double swell = std::min(1.0, t / 0.02) * (1.0 + 0.4 * std::sin(M_PI * std::min(1.0, t / 0.8)));
        double v = 0;
        for (size_t k = 0; k < oscs.size(); ++k) v += partials[k][1] * (oscs[k].Next() + beats[k].Next());
        l.Add(at + i, amp * 0.3 * v * swell * std::exp(-t / (length * 0.4)) * (1 - x));
    }
}

void Snap(Loop& l, long at, double amp) {
    l.Mark(at, amp);
    // The crack, then the short ring of the hand's cavity: without the ring a snap is all peak and
    // no loudness, and levelling it by loudness would make the crack painful.
    const long n = Samples(0.12);
    Resonator r, cavity;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = l.noise.Next();
        const double v = r.Step(w, 2600, 1400) * 4.0 * std::exp(-t / 0.012) +
                         cavity.Step(w, 1250, 260) * 6.0 * std::exp(-t / 0.04);
        l.Add(at + i, amp * v * std::min(1.0, t / 0.0004) * (1 - t / 0.12));
    }
}

// Scatters tiny clicks at random over the whole loop, on average `perSecond` of them each second.
// It records no marks, so this texture does not show up among the attacks.
void Crackle(Loop& l, double amp, double perSecond) {
    const double chance = perSecond / kRate;
    for (long i = 0; i < l.frames(); ++i) {
        // The noise is mapped from -1..1 to 0..1 and compared with the chance per sample; 10
        // clicks a second gives about 0.00023.
        if ((l.noise.Next() + 1.0) * 0.5 >= chance) continue;
        const double a = amp * (0.3 + 0.7 * (l.noise.Next() + 1.0) * 0.5);
        for (long k = 0; k < 24; ++k)
            l.Add(i + k, a * l.noise.Next() * std::exp(-static_cast<double>(k) / 5.0));
    }
}

// ---- tonal voices ----

void Bass(Loop& l, long at, double dur, double note, double amp, bool upright) {
    l.Mark(at, amp);
    const double f = Hz(note);
    const double release = 0.04;
    const long n = Samples(dur + release);
    double p = 0;
    const double dp = f / kRate;
    LowPass lp, lp2;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double saw = 2.0 * p - 1.0 - Blep(p, dp);
        p += dp;
        if (p >= 1.0) p -= 1.0;
        // The filter stays open to several times the note, so the 3rd..6th harmonics (what a small
        // speaker plays of a bass line) stay in.
        const double cut = upright ? std::max(520.0, 4.0 * f) + 900 * std::exp(-t / 0.06)
                                   : std::max(700.0, 5.0 * f) + 2200 * std::exp(-t / 0.09);
        const double v = lp2.Step(lp.Step(saw, cut), cut * 1.5);
        const double env = Envelope(t, dur, 0.004, release) *
                           (upright ? std::exp(-t / 0.5) : (0.6 + 0.4 * std::exp(-t / 0.25)));
        l.Add(at + i, amp * env * v * 1.6);
    }
}

void EPiano(Loop& l, long at, double dur, double note, double amp) {
    l.Mark(at, amp);
    const double f = Hz(note);
    const double release = 0.12;
    const long n = Samples(dur + release);
    Osc mod(f), car2(f * 2.0);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The modulator runs at the note's own pitch, so the sidebands fall on its harmonics. The
        // depth falls from 2.1 to 0.3, which turns a bright strike into a nearly plain sine.
        const double index = 1.8 * std::exp(-t / 0.25) + 0.3;
        phase += kTau * f / kRate;
        const double v = std::sin(phase + index * mod.Next()) + 0.12 * car2.Next() * std::exp(-t / 0.05);
        const double env = Envelope(t, dur, 0.003, release) * (0.35 + 0.65 * std::exp(-t / 0.9));
        l.Add(at + i, amp * env * v);
    }
}

void Zither(Loop& l, long at, double dur, double note, double amp) {
    l.Mark(at, amp);
    const double f = Hz(note);
    const double release = 0.08;
    const long n = Samples(dur + release);
    double phases[8] = {0};
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch starts 1.2% low, about a fifth of a semitone, and rises into the note.
        const double bend = 1.0 - 0.012 * std::exp(-t / 0.04);  // pressed into the note
        double v = 0;
        for (int k = 1; k <= 8; ++k) {
            // Stiff strings stretch their overtones, so the eighth lies near 8.36 times the pitch
            // instead of 8. Frequencies rise with k, so the first one above 18 kHz ends the loop.
            const double fk = f * k * (1.0 + 0.0007 * k * k) * bend;
            if (fk > 18000) break;
            phases[k - 1] += kTau * fk / kRate;
            v += std::sin(phases[k - 1]) * std::exp(-t * (0.8 + 1.1 * k)) / k;
        }
        l.Add(at + i, amp * Envelope(t, dur, 0.002, release) * v);
    }
}

void Pad(Loop& l, long at, double dur, double note, double amp, double brightness) {
    l.Mark(at, amp);
    const double release = 0.6;
    const long n = Samples(dur + release);
    // Offsets in semitones. Together with the staggered start phases below, they keep the three
    // saws from wrapping at the same moment, which would sound like one loud saw.
    const double detune[3] = {-0.07, 0.0, 0.08};
    double p[3] = {0.1, 0.45, 0.8};
    LowPass lp, lp2;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            const double dp = Hz(note + detune[k]) / kRate;
            v += 2.0 * p[k] - 1.0 - Blep(p[k], dp);
            p[k] += dp;
            if (p[k] >= 1.0) p[k] -= 1.0;
        }
        // Brightness 0 puts the corner at 1.5 times the pitch and 1 at 4.5 times; a slow 0.3 Hz
        // sweep then moves it by a quarter either way.
        const double cut = Hz(note) * (1.5 + 3.0 * brightness) * (1.0 + 0.25 * std::sin(kTau * 0.3 * t));
        v = lp2.Step(lp.Step(v, cut), cut);
        l.Add(at + i, amp * 0.5 * Envelope(t, dur, 0.35, release) * v);
    }
}

void Reed(Loop& l, long at, double dur, double note, double amp) {
    l.Mark(at, amp);
    const double release = 0.5;
    const long n = Samples(dur + release);
    double p = 0;
    LowPass lp;
    Resonator breath;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double dp = Hz(note) * (1.0 + 0.0015 * std::sin(kTau * 4.5 * t)) / kRate;
        // A narrow pulse (the difference of two saws): the reed's hollow, nasal sound.
        const double q = p + 0.7 >= 1.0 ? p - 0.3 : p + 0.7;
        const double pulse = (2.0 * p - Blep(p, dp)) - (2.0 * q - Blep(q, dp));
        p += dp;
        if (p >= 1.0) p -= 1.0;
        const double v = lp.Step(pulse, Hz(note) * 5) + 0.04 * breath.Step(l.noise.Next(), 3000, 2500);
        l.Add(at + i, amp * 0.6 * Envelope(t, dur, 0.25, release) * v);
    }
}

void Brass(Loop& l, long at, double dur, double note, double amp) {
    l.Mark(at, amp);
    const double release = 0.07;
    const long n = Samples(dur + release);
    double p = 0;
    LowPass lp, lp2;
    const double f = Hz(note);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Vibrato stays out for the first 0.15 s and takes another 0.2 s to reach full depth, so
        // short notes keep a steady pitch.
        const double vib =
            1.0 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2));
        const double dp = f * vib / kRate;
        const double saw = 2.0 * p - 1.0 - Blep(p, dp);
        p += dp;
        if (p >= 1.0) p -= 1.0;
        const double open = 1.0 - std::exp(-t / 0.05);
        // The corner opens from 1.2 times the pitch towards about 6 times as the note speaks, then
        // eases back, so the brightness arrives just after the attack.
        const double cut = f * (1.2 + 5.0 * open) * (0.8 + 0.2 * std::exp(-t / 0.4));
        const double v = lp2.Step(lp.Step(saw, cut), cut * 1.3);
        l.Add(at + i, amp * Envelope(t, dur, 0.025, release) * v);
    }
}

void Flute(Loop& l, long at, double dur, double note, double amp) {
    l.Mark(at, amp);
    const double release = 0.08;
    const long n = Samples(dur + release);
    const double f = Hz(note);
    double phase = 0;
    Resonator breath;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vib =
            1.0 + 0.005 * std::sin(kTau * 5.0 * t) * std::min(1.0, std::max(0.0, (t - 0.2) / 0.25));
        phase += kTau * f * vib / kRate;
        const double tone = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase);
        // Breath noise is centred an octave above the note and starts three times as strong as it
        // settles, which gives the puff at the onset.
        const double air = breath.Step(l.noise.Next(), f * 2, f * 1.5) * (0.6 + 1.2 * std::exp(-t / 0.06));
        l.Add(at + i, amp * Envelope(t, dur, 0.04, release) * (tone + 0.35 * air));
    }
}

void Bell(Loop& l, long at, double dur, double note, double amp) {
    l.Mark(at, amp);
    static const double partials[4][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.1}, {4.2, 0.12}};
    const double f = Hz(note);
    const double release = 0.05;
    const long n = Samples(dur + release);
    std::vector<Osc> oscs;
    for (const auto& p : partials) oscs.emplace_back(f * p[0]);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        // Higher partials fade faster, at rates of 2, 5, 8 and 11 per second, so the strike is
        // bright and the tail close to a pure tone.
        for (size_t k = 0; k < oscs.size(); ++k)
            v += partials[k][1] * oscs[k].Next() * std::exp(-t * (2.0 + 3.0 * k));
        l.Add(at + i, amp * Envelope(t, dur, 0.001, release) * v);
    }
}

// ---- the capybara voice ----

void Call(Loop& l, long at, double dur, double note0, double note1, Vowel v0, Vowel v1, double amp) {
    l.Mark(at, amp);
    const double release = 0.04;
    const long n = Samples(dur + release);
    double p = 0;
    Resonator f[3];
    const auto& a = kFormants[static_cast<int>(v0)];
    const auto& b = kFormants[static_cast<int>(v1)];
    constexpr double kSmall = 1.35;  // a small animal's shorter vocal tract
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = std::min(1.0, t / dur);
        // A smooth step, level at both ends: a quarter of the way through, the glide has covered
        // only about 16%. Pitch and vowel share it, so they arrive together, and the clamp above
        // holds the final sound through the release.
        const double glide = x * x * (3 - 2 * x);
        const double hz = Hz(note0 + (note1 - note0) * glide) * (1.0 + 0.01 * std::sin(kTau * 7.0 * t));
        const double dp = hz / kRate;
        const double saw = 2.0 * p - 1.0 - Blep(p, dp);
        p += dp;
        if (p >= 1.0) p -= 1.0;
        const double src = saw + 0.15 * l.noise.Next();
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            const double fk = (a[k] + (b[k] - a[k]) * glide) * kSmall;
            v += kFormantGain[k] * f[k].Step(src, fk, 80.0 + 40.0 * k);
        }
        l.Add(at + i, amp * Envelope(t, dur, 0.015, release) * v * 6.0);
    }
}

void Purr(Loop& l, long at, double dur, double note, double rate, double amp) {
    l.Mark(at, amp);
    const double release = 0.05;
    const long n = Samples(dur + release);
    double p = 0;
    Resonator f1, f2;
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double dp = Hz(note) / kRate;
        const double saw = 2.0 * p - 1.0 - Blep(p, dp);
        p += dp;
        if (p >= 1.0) p -= 1.0;
        // Swings the level between 0 and 1 `rate` times a second, starting from silence. At a rate
        // of 25, the first pulse peaks after 20 ms.
        const double pulse = 0.5 - 0.5 * std::cos(kTau * rate * t);
        const double v = f1.Step(saw, 420, 120) + 0.6 * f2.Step(saw, 1100, 160);
        l.Add(at + i, amp * Envelope(t, dur, 0.03, release) * pulse * v * 5.0);
    }
}

}  // namespace gen::music
