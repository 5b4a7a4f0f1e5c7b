#pragma once
// Frame-time figures of a run: wall milliseconds of each World::Tick, kept in a buffer reserved up
// front so recording allocates nothing per frame.
#include <cstddef>
#include <utility>
#include <vector>

namespace capy {

class FrameStats {
  public:
    // Room for `frames` samples without reallocating.
    explicit FrameStats(size_t frames = 0) { ms_.reserve(frames); }
    void Record(double ms) { ms_.push_back(ms); }
    size_t count() const { return ms_.size(); }
    // The nearest-rank percentile, q in [0, 1] (0.5 the median, 0.99 the p99); 0 without samples.
    double Percentile(double q) const;
    // Samples longer than `ms`.
    size_t CountOver(double ms) const;
    // The first `limit` samples longer than `ms`, as "frame index: ms" pairs in frame order.
    std::vector<std::pair<size_t, double>> Over(double ms, size_t limit) const;

  private:
    std::vector<double> ms_;
};

}  // namespace capy
