#pragma once
// MixTap: hears what the mixer has put out since it last looked, from the mix's history (after the
// master volume and the output clamp). Polled once a frame it misses nothing as long as a frame mixes
// at most kMaxFrames (2048: 46 ms at 44.1 kHz); older frames are counted in lostFrames(). With the
// null device (tests, headless runs, offline renders) it sees every frame exactly; with a real
// device, mixing on its own thread, a poll may see a few frames early or twice, which a level meter
// does not mind.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace eng {
class AudioSystem;
}

namespace capy {

class MixTap {
  public:
    static constexpr int kMaxFrames = eng::AudioMixer::kMaxReadFrames;

    // Starts listening now: frames mixed before are not heard. Without a system every poll is empty.
    explicit MixTap(eng::AudioSystem* audio);

    // Reads the frames mixed since the last poll into left() and right(); answers how many.
    int Poll();
    const float* left() const { return left_.data(); }
    const float* right() const { return right_.data(); }
    // The largest absolute sample heard so far, 0..1.
    float peak() const { return peak_; }
    uint64_t framesHeard() const { return heard_; }
    uint64_t lostFrames() const { return lost_; }

  private:
    eng::AudioSystem* audio_;
    uint64_t seen_ = 0;
    uint64_t heard_ = 0;
    uint64_t lost_ = 0;
    float peak_ = 0.0f;
    std::vector<float> left_, right_;
};

}  // namespace capy
