/*
 * Answers questions about recorded frame times by scanning the samples afresh on each call and
 * leaving them in recording order, so a sample's index stays its frame index.
 */
#include "host/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace capy {

double FrameStats::Percentile(double q) const {
    if (ms_.empty()) return 0.0;
    q = std::clamp(q, 0.0, 1.0);
    // Nearest rank: the smallest sample with at least q of all samples at or below it.
    const size_t n = ms_.size();
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(n)));
    // Five samples at q 0.5 give ceil(2.5) = rank 3, index 2; q 0 gives rank 0, lifted to 1 so
    // rank - 1 cannot wrap.
    rank = std::clamp<size_t>(rank, 1, n);
    std::vector<double> sorted = ms_;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank - 1), sorted.end());
    return sorted[rank - 1];
}

size_t FrameStats::CountOver(double ms) const {
    size_t n = 0;
    for (double v : ms_) n += v > ms ? 1 : 0;
    return n;
}

std::vector<std::pair<size_t, double>> FrameStats::Over(double ms, size_t limit) const {
    std::vector<std::pair<size_t, double>> out;
    for (size_t i = 0; i < ms_.size() && out.size() < limit; ++i)
        if (ms_[i] > ms) out.emplace_back(i, ms_[i]);
    return out;
}

}  // namespace capy
