#pragma once
// The music stage's instruments: small, deterministic synthesis voices that write into a seamless
// loop buffer. Every voice renders one note (or hit) at a sample position; whatever runs past the
// end of the loop wraps round to its start, so the last sample flows into the first. Loops are
// levelled by loudness (LUFS), not by peak, so the parts of a set sit together.
#include <cstdint>
#include <utility>
#include <vector>

namespace gen::music {

constexpr int kRate = 44100;

// MIDI note number to Hz (69 = A4 = 440 Hz).
double Hz(double note);

// Deterministic white noise in -1..1.
class Noise {
  public:
    explicit Noise(uint32_t seed) : s_(seed) {}
    double Next() {
        s_ = s_ * 1664525u + 1013904223u;
        return static_cast<double>(s_ >> 8) / 8388608.0 - 1.0;
    }

  private:
    uint32_t s_;
};

// A loop of a whole number of bars at a tempo.
class Loop {
  public:
    // `bars` bars of `beatsPerBar` beats at `bpm`; the length is rounded to whole samples (the
    // tempos used give exact lengths).
    Loop(double bpm, int bars, int beatsPerBar = 4);

    long frames() const { return static_cast<long>(s_.size()); }
    double beat() const { return beat_; }  // seconds
    // Sample position of beat `b` (fractions allowed), from the loop start.
    long At(double b) const;
    // Adds `v` at sample `i`, wrapping round the loop.
    void Add(long i, double v);
    // Notes that a note or hit of loudness `strength` starts at sample `at` (every voice calls it):
    // the performers dance on these note times, written beside the loop.
    void Mark(long at, double strength);
    // The marks in order of time, at most one a sample (the strongest), strengths over the largest.
    std::vector<std::pair<long, double>> Marks() const;
    // Scales the loop to `lufs` integrated loudness (measured as it repeats, so a one-bar loop is
    // judged like a long one) and converts to 16-bit, untouched at the ends (a loop must not fade).
    // Attack peaks are rounded off under `ceiling`, so the parts of a band can line up unclipped.
    std::vector<int16_t> Finish(double lufs, double ceiling = 0.16) const;
    // Everything above `hz` is removed when the loop is finished (a linear-phase low-pass round the
    // loop, some 70 dB down from 1 kHz above `hz`): hat and cymbal noise would reach the top octave.
    void BandLimit(double hz) { top_ = hz; }

    Noise noise{0x5EEDu};  // shared by the hits of this loop, so it sounds the same every run

  private:
    std::vector<double> s_;
    double beat_;
    double top_ = 0;  // band limit in Hz; 0: none
    std::vector<std::pair<long, double>> marks_;
};

// ---- drums and percussion ----
// A kick: a sine falling from f0 to f1 Hz, `decay` seconds, with a click.
void Kick(Loop& l, long at, double amp, double f0 = 150, double f1 = 48, double decay = 0.22);
// A snare: a tone body and a bright noise rattle; `brush` softens the attack and lengthens the tail.
void Snare(Loop& l, long at, double amp, double tone = 190, double decay = 0.16, bool brush = false);
// Three quick noise bursts and a tail.
void Clap(Loop& l, long at, double amp);
// A hi-hat: first-differenced noise (all highs), `decay` seconds (0.03 closed, 0.25 open).
void Hat(Loop& l, long at, double amp, double decay);
// A shaker grain: a softer, swelling burst of high noise.
void Shaker(Loop& l, long at, double amp, double length = 0.09);
// A ride or small cymbal: inharmonic partials and a shimmer of noise.
void Cymbal(Loop& l, long at, double amp, double base = 420, double decay = 0.9);
// A big festival drum: a low pitch that drops, a skin thump, a long boom.
void Taiko(Loop& l, long at, double amp, double pitch = 90);
// A small high drum with a tight pitch.
void HighDrum(Loop& l, long at, double amp, double pitch = 420);
void WoodBlock(Loop& l, long at, double amp, double pitch = 1100);
void Triangle(Loop& l, long at, double amp, double decay = 0.6);
// A gong tuned to D: low partials on notes of D major, each beating against a slightly detuned
// twin, swelling a little, `length` seconds.
void Gong(Loop& l, long at, double amp, double length);
// A finger snap: the crack and the short ring of the hand.
void Snap(Loop& l, long at, double amp);
// Record crackle: sparse random clicks over the whole loop.
void Crackle(Loop& l, double amp, double perSecond);

// ---- tonal voices; `dur` in seconds, `note` a MIDI number ----
// A plucked electric bass (or, `upright`, a softer wooden one).
void Bass(Loop& l, long at, double dur, double note, double amp, bool upright = false);
// An electric piano tone (two-operator FM), bell-like at the attack.
void EPiano(Loop& l, long at, double dur, double note, double amp);
// A plucked zither string: bright partials that fade from the top, a slight bend into the note.
void Zither(Loop& l, long at, double dur, double note, double amp);
// A soft pad: detuned saws, filtered, slow attack and release.
void Pad(Loop& l, long at, double dur, double note, double amp, double brightness = 0.5);
// A reed organ cluster for drones (steady, breathy).
void Reed(Loop& l, long at, double dur, double note, double amp);
// A brass-like lead (band-limited saw with an opening filter and vibrato).
void Brass(Loop& l, long at, double dur, double note, double amp);
// A flute: a sine with breath noise and delayed vibrato.
void Flute(Loop& l, long at, double dur, double note, double amp);
// A bright struck bar (glockenspiel, celesta).
void Bell(Loop& l, long at, double dur, double note, double amp);

// ---- the capybara voice ----
// Formant vowels, as indices into the vowel table (u, o, a, e, i).
enum class Vowel { U, O, A, E, I };
// One call: a buzzing source whose pitch glides from `note0` to `note1` through three formant
// filters morphing from vowel `v0` to `v1` (scaled up for a small animal), with a breathy attack.
void Call(Loop& l, long at, double dur, double note0, double note1, Vowel v0, Vowel v1, double amp);
// A purr: a low voiced sound pulsing `rate` times a second.
void Purr(Loop& l, long at, double dur, double note, double rate, double amp);

}  // namespace gen::music
