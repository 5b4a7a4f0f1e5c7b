#pragma once
// AnimationCurve: a value over time through keys joined by cubic Hermite segments.
//
// Each key has a time (seconds, or any unit the caller chooses), a value and two tangents in value
// per time unit: `inTangent` shapes the segment that ends at the key, `outTangent` the one that
// starts there. Before the first key the curve holds the first value, after the last key the last
// value. A segment whose out- or in-tangent is infinite is constant (a step): it holds the value
// of its first key up to, but not including, the time of its second key.
#include <initializer_list>
#include <limits>
#include <vector>

namespace eng {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key, value per time unit
    float outTangent = 0.0f;  // slope leaving this key, value per time unit

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// The tangent that makes a segment a step (hold the left key's value).
inline constexpr float kStepTangent = std::numeric_limits<float>::infinity();

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys in any order; keys with a time already present or a non-finite time/value are dropped.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    // The curve's value at `t`; 0 for a curve without keys. Allocation-free.
    float Evaluate(float t) const;

    // Inserts a key in time order; returns its index, or -1 (nothing added) when a key already
    // sits at that time or the key is not finite in time or value.
    int AddKey(const Keyframe& key);
    // Adds a key with flat tangents.
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    // Removes the key at `index`; out-of-range indices are ignored (with a log line).
    void RemoveKey(int index);
    void ClearKeys() { keys_.clear(); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Number of keys.
    int length() const { return static_cast<int>(keys_.size()); }
    // Time of the first and last key (0 without keys).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // Straight line from (t0, v0) to (t1, v1): both tangents are the slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // S-shaped ease from (t0, v0) to (t1, v1): flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value `v` held from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

  private:
    std::vector<Keyframe> keys_;  // strictly increasing times
};

}  // namespace eng
