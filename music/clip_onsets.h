#pragma once
// The note onsets of a looping clip. A performer dances on these, the part's own notes, instead of
// on a level measured frame by frame. The generated loops carry the note times their synthesiser
// played, beside the clip ("<clip>.onsets", {"onsets": [[frame, strength], ...]}): exact, and free
// to read. A clip without them (a recording, a test tone) has them found once in its samples: where
// a 2 ms block's peak stands well above every peak of the 24 ms before it (round the loop, so a
// note on the loop's first sample counts and a sound that runs on across the seam does not); that
// finds drums reliably and misses notes that start under others.
#include <cstdint>
#include <vector>

namespace eng {
class AudioClip;
}

namespace capy {

struct Onset {
    int64_t frame = 0;      // in the clip, per channel
    float strength = 0.0f;  // the onset's peak over the clip's loudest peak, 0..1
};

// Onsets of channel 0, in order; none for silence or a steady sound.
std::vector<Onset> FindOnsets(const eng::AudioClip& clip);
// The clip's written note times when its resource has them (a malformed file is logged and
// ignored), else FindOnsets.
std::vector<Onset> OnsetsOf(const eng::AudioClip& clip);

// The strongest onset in (from, to] of a clip `length` frames long, wrapping round the loop when
// `to` < `from`; 0 when none lies there. `from` -1 includes frame 0.
float StrongestOnset(const std::vector<Onset>& onsets, int64_t from, int64_t to, int64_t length);

}  // namespace capy
