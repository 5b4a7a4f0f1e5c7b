/*
 * Compares the mixer's running frame count with the count at the last poll, copies the difference
 * out of the mix history and folds it into a running peak. The buffers get their full size at
 * construction, so polling does not allocate.
 */
#include "music/mix_tap.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace capy {

MixTap::MixTap(eng::AudioSystem* audio)
    : audio_(audio),
      seen_(audio ? audio->mixedFrames() : 0),
      left_(static_cast<size_t>(kMaxFrames), 0.0f),
      right_(static_cast<size_t>(kMaxFrames), 0.0f) {}

int MixTap::Poll() {
    if (!audio_) return 0;
    const uint64_t mixed = audio_->mixedFrames();
    // Besides answering an empty poll, this keeps the unsigned subtraction below from wrapping.
    if (mixed <= seen_) return 0;
    uint64_t fresh = mixed - seen_;
    seen_ = mixed;
    // With 3000 fresh frames and a limit of 2048, 952 are counted as lost and 2048 are read. seen_
    // has already moved past them all, so lost frames are not counted again.
    if (fresh > static_cast<uint64_t>(kMaxFrames)) {
        lost_ += fresh - kMaxFrames;
        fresh = kMaxFrames;
    }
    const int n = static_cast<int>(fresh);
    audio_->mixer().ReadMixHistory(0, left_.data(), n);
    audio_->mixer().ReadMixHistory(1, right_.data(), n);
    for (int i = 0; i < n; ++i)
        peak_ = std::max(
            {peak_, std::fabs(left_[static_cast<size_t>(i)]), std::fabs(right_[static_cast<size_t>(i)])});
    heard_ += fresh;
    return n;
}

}  // namespace capy
