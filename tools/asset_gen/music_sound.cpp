/*
 * Composes the music stage's loops and jingles and writes them with their note times. Pond, Lounge
 * and Fair each build their loops one by one: a Loop of 1, 2 or 4 bars is filled by the synth's
 * voices at positions from Loop::At, then Take levels it and turns it into a Clip. Steps, Line and
 * Chords translate written patterns, melodies and harmonies into those voice calls. Loops of a set
 * share tempo and harmony, and their lengths divide four bars, so they can be layered in any
 * combination. Jingles adds one one-shot per set, and MakeMusicSound writes out the collected
 * clips.
 */
#include "tools/asset_gen/music_sound.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/asset_gen/music_synth.h"

namespace gen {
namespace {

using namespace music;

// Every loop is levelled to one loudness, so whichever parts a player puts together sit together,
// and a full band comes out near the lobby music (about -17 LUFS). The celebration plays
// at the band's loudness.
constexpr double kLoopLufs = -27.5;
// 9 LU above a single loop, about what eight unrelated parts of equal loudness add up to: 10 *
// log10(8) = 9.03.
constexpr double kJingleLufs = -18.5;
// Hats and cymbals stop below the top octave, which a phone speaker only hisses in.
constexpr double kHatTop = 15000;

// Loudness of a pattern step: X accent, x normal, o soft, g ghost.
double Level(char c) {
    // A dot is a silent step, and so is any character not listed here; a mistyped letter drops its
    // hit without a message.
    switch (c) {
        case 'X':
            return 1.0;
        case 'x':
            return 0.8;
        case 'o':
            return 0.55;
        case 'g':
            return 0.25;
        default:
            return 0.0;
    }
}

// Calls `hit(at, level)` for every step of a 16-steps-a-bar pattern. `swing` 0..1 moves each
// off-beat eighth towards the last third of its beat.
void Steps(Loop& l, const std::string& pattern, const std::function<void(long, double)>& hit,
           double swing = 0) {
    // Four steps make a beat, so the pattern must have 16 characters for each bar of the loop it
    // is written for.
    for (size_t s = 0; s < pattern.size(); ++s) {
        const double level = Level(pattern[s]);
        if (level <= 0) continue;
        // Only the third step of a beat (s % 4 == 2) is swung. Step 6 lies on beat 1.5; with swing
        // 1 it moves to 1.5 + 1/6 = 1.667. The fourth step stays at .75, still behind the moved
        // one, so the hits keep their order.
        const double beat = static_cast<double>(s) / 4.0 + (s % 4 == 2 ? swing / 6.0 : 0.0);
        hit(l.At(beat), level);
    }
}

// A line of eighth notes: a note number starts a note, 0 holds the previous one, -1 is a rest.
// `play(at, seconds, note)` renders one note.
void Line(Loop& l, const std::vector<int>& eighths, const std::function<void(long, double, int)>& play,
          double swing = 0, double gap = 0.04) {
    const double eighth = l.beat() / 2.0;
    for (size_t i = 0; i < eighths.size(); ++i) {
        // Rests and holds start nothing. A 0 that follows a -1, or opens the line, has no note to
        // hold and is silent.
        if (eighths[i] <= 0) continue;
        // The scan stops at the next entry that isn't 0, be it a new note or a rest. For {76, 0,
        // -1} it gives end = 2: one beat, which at 120 a minute is 0.5 s, less the gap of 0.04 s.
        size_t end = i + 1;
        while (end < eighths.size() && eighths[end] == 0) ++end;
        // The same delay as in Steps, for the odd eighths. Start and end of a note both go through
        // it, so in a swung line the note on the beat grows to 2/3 of a beat and the one after it
        // shrinks to 1/3, without overlap.
        auto beatOf = [&](size_t k) {
            return static_cast<double>(k) / 2.0 + (k % 2 == 1 ? swing / 6.0 : 0.0);
        };
        const double start = beatOf(i);
        // A last note held to the end of the line stops at the line's full length, which must
        // equal the loop's: 32 entries are 16 beats, or 4 bars.
        const double stop = end < eighths.size() ? beatOf(end) : static_cast<double>(eighths.size()) / 2.0;
        // The gap separates repeated notes. The lower bound of half an eighth keeps the length
        // positive when a large gap or a high tempo would use the note up.
        play(l.At(start), std::max(eighth * 0.5, (stop - start) * l.beat() - gap), eighths[i]);
    }
}

// One whole-bar chord per bar.
void Chords(Loop& l, const std::vector<std::vector<int>>& bars,
            const std::function<void(long, double, int)>& play, double beatsPerBar = 4) {
    // `play` is called once per chord note, all at the same position. Each chord ends 0.05 s
    // before the next bar: 1.95 s of the 2 s bar at 120 a minute.
    for (size_t b = 0; b < bars.size(); ++b)
        for (int n : bars[b])
            play(l.At(static_cast<double>(b) * beatsPerBar), beatsPerBar * l.beat() - 0.05, n);
}

// `notes` may stay empty, as it does for the jingles; MakeMusicSound then writes no note file.
struct Clip {
    std::string path;  // under Music/, without .wav
    std::vector<int16_t> samples;
    std::vector<std::pair<long, double>> notes;  // sample and strength (0..1) of each note's start
};

// A finished loop with the note times its voices marked.
Clip Take(const std::string& path, const Loop& l) {
    // Takes the loop as it is now: voices and filters have to be applied before this call.
    return {path, l.Finish(kLoopLufs), l.Marks()};
}

// ---- 池塘派对: 120 a minute, C major, C | Am | F | G -------------------------------------------

void Pond(std::vector<Clip>& out) {
    const double bpm = 120;
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // One bass root per bar, an octave below the first note of that bar's chord (48 under 60). The
    // two lists are read with the same bar index and have to be changed together.
    const int roots[4] = {48, 45, 41, 43};
    {
        Loop l(bpm, 1);
        Steps(l, "x...x...x...x...", [&](long at, double v) { Kick(l, at, v); });
        out.push_back(Take("Pond/kick_a", l));
    }
    {
        Loop l(bpm, 2);
        Steps(l, "X.....x.x...x.....x...x...x.x..o", [&](long at, double v) { Kick(l, at, v, 160, 50); });
        out.push_back(Take("Pond/kick_b", l));
    }
    {
        Loop l(bpm, 1);
        Steps(l, "....x.......x...", [&](long at, double v) { Snare(l, at, v); });
        out.push_back(Take("Pond/snare_a", l));
    }
    {
        Loop l(bpm, 2);
        // Two layers in one loop: claps on the second and fourth beat of each bar, with ghost
        // snares between them and three louder ones at the end that lead back to the start.
        Steps(l, "....x.......x.......x.......x...", [&](long at, double v) { Clap(l, at, v); });
        Steps(l, ".......g.........g.........g.ooo", [&](long at, double v) { Snare(l, at, v, 210, 0.1); });
        out.push_back(Take("Pond/snare_b", l));
    }
    {
        Loop l(bpm, 1);
        Steps(l, "o.x.o.x.o.x.o.x.", [&](long at, double v) { Hat(l, at, v, 0.03); });
        // The comma runs BandLimit first and Take second. The levelling therefore measures the
        // loop without its top octave; the other way round, the clip would still contain it.
        out.push_back((l.BandLimit(kHatTop), Take("Pond/hats_a", l)));
    }
    {
        Loop l(bpm, 1);
        // Steps 6 and 14 are left empty for the two longer hits (0.18 instead of 0.025) of the
        // next pattern, so the short and the long hat don't sound at once.
        Steps(l, "ogoggg.gogoggg.g", [&](long at, double v) { Hat(l, at, v, 0.025); });
        Steps(l, "......x.......x.", [&](long at, double v) { Hat(l, at, v, 0.18); });
        out.push_back((l.BandLimit(kHatTop), Take("Pond/hats_b", l)));
    }
    {
        Loop l(bpm, 1);
        Steps(l, "xgoxxgoxxgoxxgox", [&](long at, double v) { Shaker(l, at, v); });
        out.push_back((l.BandLimit(kHatTop), Take("Pond/hats_c", l)));
    }
    {
        Loop l(bpm, 4);
        std::vector<int> line;
        // Eight eighths per root, so four roots fill the four bars. Over C this reads 48, rest,
        // 60, 48, rest, 48, 60, rest.
        for (int r : roots) line.insert(line.end(), {r, -1, r + 12, r, -1, r, r + 12, -1});
        Line(l, line, [&](long at, double d, int n) { Bass(l, at, d, n, 1.0); });
        out.push_back(Take("Pond/bass_a", l));
    }
    {
        Loop l(bpm, 4);
        std::vector<int> line;
        for (int r : roots) line.insert(line.end(), {r, 0, r + 7, -1, r + 12, r + 7, r, r + 7});
        Line(l, line, [&](long at, double d, int n) { Bass(l, at, d, n, 1.0); });
        out.push_back(Take("Pond/bass_b", l));
    }
    {
        Loop l(bpm, 4);
        // The chord falls on the second half of each beat (+ 0.5), between the hits of a kick on
        // the beat, and an octave above the written notes.
        for (int bar = 0; bar < 4; ++bar)
            for (int beat = 0; beat < 4; ++beat)
                for (int n : chords[bar]) EPiano(l, l.At(bar * 4 + beat + 0.5), 0.18, n + 12, 0.6);
        out.push_back(Take("Pond/keys_a", l));
    }
    {
        Loop l(bpm, 4);
        for (int bar = 0; bar < 4; ++bar) {
            const auto& c = chords[bar];
            // One bar of eighths up the chord and back. With the octave added below, C gives 72,
            // 76, 79, 84, 79, 76, 72, 76.
            const int up[8] = {c[0], c[1], c[2], c[0] + 12, c[2], c[1], c[0], c[1]};
            for (int e = 0; e < 8; ++e) EPiano(l, l.At(bar * 4 + e * 0.5), 0.3, up[e] + 12, 0.5);
        }
        out.push_back(Take("Pond/keys_b", l));
    }
    {
        Loop l(bpm, 4);
        Chords(l, chords, [&](long at, double d, int n) { Pad(l, at, d, n, 0.4, 0.45); });
        // A quieter root under the chord, an octave below the bass line's: 36 in the first bar.
        for (int bar = 0; bar < 4; ++bar)
            Pad(l, l.At(bar * 4), 4 * l.beat() - 0.05, roots[bar] - 12, 0.3, 0.2);
        out.push_back(Take("Pond/pad_a", l));
    }
    {
        Loop l(bpm, 4);
        // Each row is two bars, 16 entries. A changed rhythm has to keep that count, or everything
        // after it shifts against the other loops.
        Line(l, {76, 0, -1, 79, 0,  77, 76, 74, 72, 0, -1, 76, 0,  74, 72, 71,
                 69, 0, 72, 0,  77, 0,  76, 74, 74, 0, 71, 0,  67, 0,  0,  -1},
             [&](long at, double d, int n) { Brass(l, at, d, n, 1.0); });
        out.push_back(Take("Pond/lead_a", l));
    }
    {
        Loop l(bpm, 4);
        Line(l, {79, 79, -1, 76, 0,  79, -1, 81, 76, 0, 0,  72, 0,  0, 76, -1,
                 77, 0,  76, 0,  74, 0,  72, 0,  71, 0, 74, 0,  79, 0, 0,  -1},
             [&](long at, double d, int n) { Brass(l, at, d, n, 1.0); });
        out.push_back(Take("Pond/lead_b", l));
    }
    {
        Loop l(bpm, 4);
        // Call and answer: two rising squeaks, then a falling reply, every two bars.
        for (int half = 0; half < 2; ++half) {
            // Each phrase is two bars, so the second one starts at beat 8.
            const double b0 = half * 8;
            Call(l, l.At(b0 + 0.0), 0.22, 72, 79, Vowel::U, Vowel::I, 1.0);
            Call(l, l.At(b0 + 1.0), 0.22, 74, 81, Vowel::U, Vowel::I, 0.9);
            Call(l, l.At(b0 + 2.5), 0.45, 79, 72, Vowel::I, Vowel::O, 1.0);
            Call(l, l.At(b0 + 4.5), 0.16, 76, 76, Vowel::O, Vowel::A, 0.7);
            Call(l, l.At(b0 + 5.0), 0.16, 76, 76, Vowel::O, Vowel::A, 0.7);
            // The closing call climbs from 72 to 79 the first time and from 74 to 84 the second.
            Call(l, l.At(b0 + 6.0), 0.5, 72 + half * 2, 79 + half * 5, Vowel::U, Vowel::E, 1.0);
        }
        out.push_back(Take("Pond/voice_a", l));
    }
    {
        Loop l(bpm, 2);
        // At 120 a minute 1.9 s are 3.8 beats, so the first purr still sounds under the call on
        // beat 3; the second ends at beat 6.8, just before the call on 7.
        Purr(l, l.At(0), 1.9, 52, 12, 0.8);
        Purr(l, l.At(4), 1.4, 55, 12, 0.8);
        Call(l, l.At(3.0), 0.2, 74, 81, Vowel::U, Vowel::I, 1.0);
        Call(l, l.At(7.0), 0.3, 81, 74, Vowel::I, Vowel::U, 1.0);
        out.push_back(Take("Pond/voice_b", l));
    }
    {
        Loop l(bpm, 4);
        for (int bar = 0; bar < 4; ++bar) {
            const auto& c = chords[bar];
            Bell(l, l.At(bar * 4), 0.5, c[2] + 24, 0.8);
            // In the second and fourth bar six sixteenths run up from beat 2.5 of the bar. k % 3
            // walks the chord and the integer k / 3 lifts the last three notes an octave: over Am
            // that is 81, 84, 88, 93, 96, 100.
            if (bar % 2 == 1)
                for (int k = 0; k < 6; ++k)
                    Bell(l, l.At(bar * 4 + 2.5 + k * 0.25), 0.3, c[k % 3] + 24 + 12 * (k / 3), 0.5);
        }
        out.push_back(Take("Pond/fx_a", l));
    }
    {
        Loop l(bpm, 1);
        Triangle(l, l.At(0), 1.0, 0.8);
        Steps(l, "..o...o...o...oo", [&](long at, double v) { WoodBlock(l, at, v, 1250); });
        out.push_back(Take("Pond/fx_b", l));
    }
}

// ---- 月夜小酒馆: 90 a minute, swung, Dm9 | G13 | Cmaj9 | A7 ------------------------------------

void Lounge(std::vector<Clip>& out) {
    const double bpm = 90;
    // Full swing. Steps and Line apply it themselves when given it; voices placed by hand in this
    // function must add swing / 6.0 to each off-beat eighth, or they sound early against the
    // drums.
    const double swing = 1.0;
    // The chords leave out their roots: the first is F A C E, without the D of Dm9. The bass loops
    // supply the roots, so changing a chord means changing both.
    const std::vector<std::vector<int>> chords = {
        {53, 57, 60, 64}, {53, 57, 59, 64}, {52, 55, 59, 62}, {55, 58, 61, 64}};
    {
        Loop l(bpm, 1);
        Steps(
            l, "x.....o.x.......", [&](long at, double v) { Kick(l, at, v, 110, 45, 0.25); }, swing);
        out.push_back(Take("Lounge/kick_a", l));
    }
    {
        Loop l(bpm, 2);
        Steps(
            l, "x.....o.x.....g.x.......x...o...", [&](long at, double v) { Kick(l, at, v, 110, 45, 0.25); },
            swing);
        out.push_back(Take("Lounge/kick_b", l));
    }
    {
        Loop l(bpm, 1);
        Steps(
            l, "....x.......x...", [&](long at, double v) { Snare(l, at, v, 180, 0.3, true); }, swing);
        out.push_back(Take("Lounge/snare_a", l));
    }
    {
        Loop l(bpm, 1);
        Steps(
            l, "....x.......x...", [&](long at, double v) { WoodBlock(l, at, v, 1800); }, swing);
        Steps(
            l, "..g.....g.g...g.", [&](long at, double v) { Snare(l, at, v, 200, 0.08, true); }, swing);
        out.push_back(Take("Lounge/snare_b", l));
    }
    {
        Loop l(bpm, 1);
        Steps(
            l, "x...x.o.x...x.o.", [&](long at, double v) { Cymbal(l, at, v, 520, 0.7); }, swing);
        out.push_back((l.BandLimit(kHatTop), Take("Lounge/hats_a", l)));
    }
    {
        Loop l(bpm, 1);
        Steps(
            l, "....x.......x...", [&](long at, double v) { Hat(l, at, v, 0.04); }, swing);
        Steps(
            l, "o...o...o...o...", [&](long at, double v) { Shaker(l, at, v * 0.6, 0.45); }, swing);
        out.push_back((l.BandLimit(kHatTop), Take("Lounge/hats_b", l)));
    }
    {
        Loop l(bpm, 4);
        // One note per beat, four per bar. Each bar opens on its root (38, 43, 36, 45), and its
        // last note lies a half step from the next root: 42 to 43, 37 to 36, 44 to 45, and 39 back
        // to 38 when the loop repeats.
        const std::vector<int> walk = {38, 40, 41, 42, 43, 47, 50, 37, 36, 40, 43, 44, 45, 49, 52, 39};
        for (size_t q = 0; q < walk.size(); ++q)
            Bass(l, l.At(static_cast<double>(q)), l.beat() - 0.05, walk[q], 1.0, true);
        out.push_back(Take("Lounge/bass_a", l));
    }
    {
        Loop l(bpm, 4);
        // Half notes, two beats each: the root and then the fifth of every bar's chord, for
        // example D (38) and A (45).
        const std::vector<int> two = {38, 45, 43, 38, 36, 43, 45, 40};
        for (size_t h = 0; h < two.size(); ++h)
            Bass(l, l.At(static_cast<double>(h) * 2), 2 * l.beat() - 0.08, two[h], 1.0, true);
        out.push_back(Take("Lounge/bass_b", l));
    }
    {
        Loop l(bpm, 4);
        for (int bar = 0; bar < 4; ++bar) {
            for (int n : chords[bar]) EPiano(l, l.At(bar * 4), 0.35, n + 12, 0.5);
            // The second chord falls on the swung off-beat after beat 1, at 1.5 + 1/6 = 1.667
            // beats into the bar.
            for (int n : chords[bar]) EPiano(l, l.At(bar * 4 + 1.5 + swing / 6.0), 0.9, n + 12, 0.45);
            if (bar % 2 == 1) EPiano(l, l.At(bar * 4 + 3.5 + swing / 6.0), 0.3, chords[bar][3] + 24, 0.4);
        }
        out.push_back(Take("Lounge/keys_a", l));
    }
    {
        Loop l(bpm, 4);
        for (int bar = 0; bar < 4; ++bar) {
            for (int n : chords[bar]) EPiano(l, l.At(bar * 4 + 0.5 + swing / 6.0), 2.2, n, 0.5);
            // The chord's upper three notes from the top down, an octave higher, placed as
            // triplets on the last beat (3.0, 3.33, 3.66).
            const int fill[3] = {chords[bar][3] + 12, chords[bar][2] + 12, chords[bar][1] + 12};
            for (int k = 0; k < 3; ++k) EPiano(l, l.At(bar * 4 + 3.0 + k * 0.33), 0.25, fill[k], 0.35);
        }
        out.push_back(Take("Lounge/keys_b", l));
    }
    {
        Loop l(bpm, 4);
        Chords(l, chords, [&](long at, double d, int n) { Pad(l, at, d, n, 0.4, 0.25); });
        out.push_back(Take("Lounge/pad_a", l));
    }
    {
        Loop l(bpm, 4);
        // Written an octave above where it sounds: the lambda subtracts 12, so the opening 69 is
        // played as 57.
        Line(
            l, {69, 0, 72, 74, 76, 0, 74, 72, 71, 0, 0,  74, 77, 0, 76, -1,
                76, 0, 74, 72, 71, 0, 67, 0,  73, 0, 76, 0,  79, 0, 77, -1},
            [&](long at, double d, int n) { Brass(l, at, d, n - 12, 0.9); }, swing);
        out.push_back(Take("Lounge/lead_a", l));
    }
    {
        Loop l(bpm, 4);
        Line(
            l, {81, 0, 0,  77, 76, 0, 74, -1, 79, 0, 77, 0,  76, 0, 0, -1,
                83, 0, 79, 76, 74, 0, 71, -1, 73, 0, 0,  76, 81, 0, 0, -1},
            [&](long at, double d, int n) { Flute(l, at, d, n, 0.9); }, swing);
        out.push_back(Take("Lounge/lead_b", l));
    }
    {
        Loop l(bpm, 4);
        // Scat: "doo-bah, doo-doo-bah" along the chords.
        const int tops[4] = {69, 71, 67, 70};
        // `tops` holds one note of each bar's chord, an octave above its place in `chords` (69 is
        // 57 + 12). The calls are offsets from it, so the phrase follows the harmony.
        for (int bar = 0; bar < 4; ++bar) {
            const double b0 = bar * 4;
            Call(l, l.At(b0 + 0.0), 0.25, tops[bar], tops[bar], Vowel::U, Vowel::U, 0.8);
            Call(l, l.At(b0 + 0.5 + swing / 6.0), 0.5, tops[bar] + 3, tops[bar] + 2, Vowel::O, Vowel::A, 1.0);
            // Only the second and fourth bar carry the answer; the other two leave that room
            // empty.
            if (bar % 2 == 1) {
                Call(l, l.At(b0 + 2.0), 0.2, tops[bar] + 5, tops[bar] + 5, Vowel::U, Vowel::U, 0.7);
                Call(l, l.At(b0 + 2.5 + swing / 6.0), 0.2, tops[bar] + 3, tops[bar] + 3, Vowel::U, Vowel::U,
                     0.7);
                Call(l, l.At(b0 + 3.0), 0.6, tops[bar] + 7, tops[bar], Vowel::A, Vowel::O, 1.0);
            }
        }
        out.push_back(Take("Lounge/voice_a", l));
    }
    {
        Loop l(bpm, 2);
        Purr(l, l.At(0), 2.4, 50, 9, 0.8);
        Call(l, l.At(2.5 + swing / 6.0), 0.3, 74, 72, Vowel::O, Vowel::U, 0.8);
        Call(l, l.At(4.0), 0.7, 69, 76, Vowel::U, Vowel::I, 0.9);
        Purr(l, l.At(6.0), 1.1, 48, 9, 0.7);
        out.push_back(Take("Lounge/voice_b", l));
    }
    {
        Loop l(bpm, 4);
        Crackle(l, 0.5, 9);
        const int chime[4] = {88, 86, 83, 85};
        for (int bar = 0; bar < 4; ++bar) Bell(l, l.At(bar * 4 + 2.5 + swing / 6.0), 0.8, chime[bar], 0.6);
        out.push_back(Take("Lounge/fx_a", l));
    }
    {
        Loop l(bpm, 1);
        Steps(
            l, "....x.....g.x...", [&](long at, double v) { Snap(l, at, v); }, swing);
        out.push_back(Take("Lounge/fx_b", l));
    }
}

// ---- 温泉庙会: 105 a minute, D major pentatonic, D | G | Bm | A ----------------------------------

void Fair(std::vector<Clip>& out) {
    const double bpm = 105;
    const std::vector<std::vector<int>> chords = {{62, 66, 69}, {59, 62, 67}, {59, 62, 66}, {57, 61, 64}};
    // These can't be derived from the first chord notes: the second bar's chord is an inverted G
    // that starts on B (59), while its root is G (43).
    const int roots[4] = {50, 43, 47, 45};
    {
        Loop l(bpm, 1);
        Steps(l, "X.....o.x...x...", [&](long at, double v) { Taiko(l, at, v); });
        out.push_back(Take("Fair/kick_a", l));
    }
    {
        Loop l(bpm, 2);
        Steps(l, "X.......x.x.....X.......x...oooo", [&](long at, double v) { Taiko(l, at, v, 85); });
        Steps(l, "..o.o.......o.o...o.o.......o...",
              [&](long at, double v) { WoodBlock(l, at, v * 0.5, 700); });
        out.push_back(Take("Fair/kick_b", l));
    }
    {
        Loop l(bpm, 1);
        Steps(l, "x.gox.gox.goxogo", [&](long at, double v) { HighDrum(l, at, v); });
        out.push_back(Take("Fair/snare_a", l));
    }
    {
        Loop l(bpm, 1);
        Steps(l, "....x.......x...", [&](long at, double v) { Clap(l, at, v); });
        // Scaled by 0.7, these hits stay behind the claps of the first layer.
        Steps(l, "o.g...g.o.g...go", [&](long at, double v) { HighDrum(l, at, v * 0.7, 330); });
        out.push_back(Take("Fair/snare_b", l));
    }
    {
        Loop l(bpm, 1);
        Steps(l, "..x...x...x...x.", [&](long at, double v) { Cymbal(l, at, v, 900, 0.22); });
        out.push_back((l.BandLimit(kHatTop), Take("Fair/hats_a", l)));
    }
    {
        Loop l(bpm, 1);
        Steps(l, "xgoxxgoxxgoxxgoo", [&](long at, double v) { Shaker(l, at, v, 0.07); });
        out.push_back((l.BandLimit(kHatTop), Take("Fair/hats_b", l)));
    }
    {
        Loop l(bpm, 4);
        std::vector<int> line;
        for (int r : roots) line.insert(line.end(), {r, 0, -1, r, r + 7, 0, r + 12, r + 7});
        Line(l, line, [&](long at, double d, int n) { Bass(l, at, d, n, 1.0); });
        out.push_back(Take("Fair/bass_a", l));
    }
    {
        Loop l(bpm, 4);
        // Octave, a step down and the fifth; the step is taken from the set's scale (D E F# A B), so
        // no C or F natural sounds against the F# of the chords.
        const int step[4] = {59, 52, 57, 54};
        std::vector<int> line;
        for (int b = 0; b < 4; ++b) {
            const int r = roots[b];
            // From the octave the second half of the bar descends to the fifth: over D 62, 59, 57.
            // The rests between the first notes keep them short.
            line.insert(line.end(), {r, -1, r, -1, r + 12, -1, step[b], r + 7});
        }
        Line(l, line, [&](long at, double d, int n) { Bass(l, at, d, n, 1.0, true); });
        out.push_back(Take("Fair/bass_b", l));
    }
    {
        Loop l(bpm, 4);
        // Upward sweeps over the chord, as a zither is strummed with a pick.
        for (int bar = 0; bar < 4; ++bar) {
            const auto& c = chords[bar];
            const int up[6] = {c[0], c[1], c[2], c[0] + 12, c[1] + 12, c[2] + 12};
            // The six notes start an eighth of a beat apart, so the sweep takes 0.625 beats, about
            // 0.36 s at this tempo. Each lasts 1.4 s, so they ring together as a chord.
            for (int k = 0; k < 6; ++k) Zither(l, l.At(bar * 4 + k * 0.125), 1.4, up[k], 0.5);
            Zither(l, l.At(bar * 4 + 2.5), 0.8, c[2] + 12, 0.5);
            Zither(l, l.At(bar * 4 + 3.0), 0.8, c[1] + 12, 0.45);
        }
        out.push_back(Take("Fair/keys_a", l));
    }
    {
        Loop l(bpm, 4);
        const int pent[5] = {74, 76, 78, 81, 83};
        for (int bar = 0; bar < 4; ++bar)
            for (int e = 0; e < 8; ++e) {
                // Steps of two through five notes visit the whole scale before repeating, and bar
                // * 3 starts each bar elsewhere (index 0, 3, 1, 4). Notes 0 and 4 of a bar drop an
                // octave as a low pulse. The first bar is 62, 78, 83, 76, 69, 74, 78, 83.
                const int n = pent[(bar * 3 + e * 2) % 5] - (e % 4 == 0 ? 12 : 0);
                Zither(l, l.At(bar * 4 + e * 0.5), 0.45, n, e % 2 ? 0.35 : 0.5);
            }
        out.push_back(Take("Fair/keys_b", l));
    }
    {
        Loop l(bpm, 4);
        // This loop has its own voicings: the low D (50) stays as a drone under three bars and
        // moves to 52 only for the last.
        Chords(l, {{50, 57, 62, 64}, {50, 55, 62, 64}, {50, 54, 59, 62}, {52, 57, 61, 64}},
               [&](long at, double d, int n) { Reed(l, at, d, n, 0.4); });
        out.push_back(Take("Fair/pad_a", l));
    }
    {
        Loop l(bpm, 4);
        Line(l, {81, 0, 83, 81, 78, 0, 76, 0, 74, 0, 76, 78, 81, 0, 0, -1,
                 83, 0, 81, 78, 76, 0, 78, 0, 76, 0, 74, 71, 69, 0, 0, -1},
             [&](long at, double d, int n) { Flute(l, at, d, n, 1.0); });
        out.push_back(Take("Fair/lead_a", l));
    }
    {
        Loop l(bpm, 4);
        Line(l, {74, 76, 78, 0, 81, 0, 78, 76, 74, 0, 0,  0, 71, 0, 74, -1,
                 76, 78, 81, 0, 83, 0, 86, 0,  85, 0, 81, 0, 76, 0, 0,  -1},
             [&](long at, double d, int n) { Flute(l, at, d, n, 1.0); });
        out.push_back(Take("Fair/lead_b", l));
    }
    {
        Loop l(bpm, 4);
        // Two capybaras answering each other from either side of the pond, on the set's pentatonic
        // scale: a rising call and a falling answer over each chord.
        const int calls[4][4] = {{76, 81, 83, 78}, {74, 79, 81, 76}, {74, 78, 81, 74}, {71, 76, 78, 73}};
        // In each row the first two numbers are the start and end pitch of the call, the last two
        // those of the answer.
        for (int bar = 0; bar < 4; ++bar) {
            const double b0 = bar * 4;
            const int* c = calls[bar];
            Call(l, l.At(b0), 0.3, c[0], c[1], Vowel::U, Vowel::I, 1.0);
            Call(l, l.At(b0 + 1.5), 0.3, c[2], c[3], Vowel::I, Vowel::O, 0.8);
            // The last bar adds a long rising call that leads into the repeat.
            if (bar == 3) Call(l, l.At(b0 + 2.5), 0.9, 73, 81, Vowel::O, Vowel::I, 1.0);
        }
        out.push_back(Take("Fair/voice_a", l));
    }
    {
        Loop l(bpm, 2);
        Purr(l, l.At(0), 1.6, 50, 14, 0.8);
        Call(l, l.At(2.0), 0.15, 81, 86, Vowel::E, Vowel::I, 1.0);
        Call(l, l.At(2.5), 0.15, 81, 86, Vowel::E, Vowel::I, 1.0);
        Purr(l, l.At(4), 1.6, 52, 14, 0.8);
        Call(l, l.At(6.5), 0.5, 86, 78, Vowel::I, Vowel::U, 1.0);
        out.push_back(Take("Fair/voice_b", l));
    }
    {
        Loop l(bpm, 4);
        // 16 beats are the whole loop, so the gong rings for its full length.
        Gong(l, l.At(0), 1.0, 16 * l.beat());
        Steps(l, "x.......x.......x.......x.......x.......x.......x.......x...o.o.",
              [&](long at, double v) { WoodBlock(l, at, v * 0.7, 950); });
        out.push_back(Take("Fair/fx_a", l));
    }
    {
        Loop l(bpm, 2);
        Bell(l, l.At(0), 1.8, 74, 0.8);
        Bell(l, l.At(0), 1.8, 81, 0.4);
        Bell(l, l.At(4), 1.8, 69, 0.8);
        Triangle(l, l.At(7.0), 0.4, 0.3);
        out.push_back(Take("Fair/fx_b", l));
    }
}

// The special combo's jingle of a set, in its key and at its tempo, a one-shot: a rising arpeggio on
// eighths (swung like the set) and the tonic chord held on the next downbeat. `bar` beats of notes,
// then a bar for the chord to ring out.
struct JingleSpec {
    double bpm;
    double swing;
    std::vector<int> arpeggio;                                    // eighths from beat 0
    std::vector<int> chord;                                       // on beat 4
    // A function, so that each set can play the same phrase on its own instrument.
    std::function<void(Loop&, long, double, int, double)> voice;  // (loop, at, seconds, note, amp)
};

std::vector<int16_t> Jingle(const JingleSpec& j) {
    Loop l(j.bpm, 2);
    // Seven eighths end with the one on beat 3, which leaves a short breath before the chord on
    // beat 4. A ninth note would fall on the chord itself.
    for (size_t k = 0; k < j.arpeggio.size(); ++k) {
        const double beat = static_cast<double>(k) / 2.0 + (k % 2 == 1 ? j.swing / 6.0 : 0.0);
        Bell(l, l.At(beat), 0.5, j.arpeggio[k], 0.8);
        // The set's instrument doubles the bell an octave lower and more softly.
        j.voice(l, l.At(beat), 0.4 * l.beat(), j.arpeggio[k] - 12, 0.3);
    }
    for (int n : j.chord) j.voice(l, l.At(4), 2.0 * l.beat(), n, 0.35);
    // `chord` must not be empty: its last note, raised an octave, is the closing bell.
    Bell(l, l.At(4), 1.6 * l.beat(), j.chord.back() + 12, 0.6);
    Triangle(l, l.At(4), 0.8, 0.8);
    std::vector<int16_t> s = l.Finish(kJingleLufs, 0.6);
    // A one-shot fades out over its last 50 ms.
    const size_t fade = 2205;
    // `i` counts back from the end: the last sample is multiplied by 0, the one 2205 earlier would
    // be left unchanged. The second condition covers a sound shorter than the fade. The factor
    // stays below 1, so the product fits 16 bits.
    for (size_t i = 0; i < fade && i < s.size(); ++i) {
        int16_t& v = s[s.size() - 1 - i];
        v = static_cast<int16_t>(v * static_cast<double>(i) / fade);
    }
    return s;
}

// The clips are made without notes, so no note file is written for them, and their path must end
// in "/celebration" for MakeMusicSound to tell them from loops.
void Jingles(std::vector<Clip>& out) {
    const auto brass = [](Loop& l, long at, double d, int n, double a) { Brass(l, at, d, n, a); };
    // The electric piano gets 1.4 times the amplitude the jingle asks for: 0.3 becomes 0.42 and
    // 0.35 becomes 0.49.
    const auto keys = [](Loop& l, long at, double d, int n, double a) { EPiano(l, at, d, n, a * 1.4); };
    const auto flute = [](Loop& l, long at, double d, int n, double a) { Flute(l, at, d, n, a); };
    // 池塘派对: C major, 120 a minute.
    out.push_back(
        {"Pond/celebration", Jingle({120, 0, {72, 76, 79, 84, 79, 84, 88}, {60, 64, 67, 72}, brass})});
    // 月夜小酒馆: C major (the ii-V-I of its loops resolved), 90 a minute, swung; a Cmaj9 to end.
    out.push_back(
        {"Lounge/celebration", Jingle({90, 1.0, {72, 76, 79, 83, 86, 83, 79}, {52, 55, 59, 62, 64}, keys})});
    // 温泉庙会: D major pentatonic, 105 a minute.
    out.push_back(
        {"Fair/celebration", Jingle({105, 0, {74, 78, 81, 83, 86, 83, 86}, {62, 66, 69, 74}, flute})});
}

// The note times of a loop beside it: {"onsets": [[sample, strength], ...]}, strengths 0..1 of the
// loop's strongest note. The performers dance on them.
void WriteNotes(Output& out, const std::string& rel, const std::vector<std::pair<long, double>>& notes) {
    const std::filesystem::path file = out.root / rel;
    std::error_code ec;
    // The error code overload doesn't throw on a file system error. `ec` needs no check here,
    // because without the folder the stream fails to open and the test below reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << "{\"onsets\": [";
    for (size_t i = 0; i < notes.size(); ++i) {
        char item[48];
        // The comma goes before every item except the first, so the list stays valid JSON, also
        // when it is empty. snprintf cuts off anything beyond the buffer.
        std::snprintf(item, sizeof item, "%s[%ld, %.3f]", i ? ", " : "", notes[i].first, notes[i].second);
        f << item;
    }
    f << "]}\n";
    // Closed before the test, because buffered data may reach the disk only now; a full disk would
    // otherwise go unnoticed.
    f.close();
    if (!f) {
        std::fprintf(stderr, "capy_asset_gen: cannot write %s\n", file.string().c_str());
        // The run goes on with the other files; main turns this flag into exit code 1. A failed
        // file isn't counted in `written`.
        out.ok = false;
        return;
    }
    ++out.written;
}

}  // namespace

// All clips are rendered into memory before the first one is written.
void MakeMusicSound(Output& out) {
    std::vector<Clip> clips;
    Pond(clips);
    Lounge(clips);
    Fair(clips);
    Jingles(clips);
    for (const Clip& c : clips) {
        // The loops are packed (decoded in the background when a set is chosen); a jingle stays
        // plain PCM, so the combo it plays on never waits for a decode.
        const bool jingle = c.path.ends_with("/celebration");
        if (jingle)
            out.Wav("Music/" + c.path + ".wav", c.samples, kRate);
        else
            out.Flac("Music/" + c.path + ".flac", c.samples, kRate);
        // The note file takes the clip's path with another ending, so Music/Pond/kick_a.flac gets
        // Music/Pond/kick_a.onsets.json beside it.
        if (!c.notes.empty()) WriteNotes(out, "Music/" + c.path + ".onsets.json", c.notes);
    }
}

}  // namespace gen
