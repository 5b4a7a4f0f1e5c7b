/*
 * Keeps keys sorted by strictly increasing time and evaluates the cubic segment around a given
 * time. The constructors and static factories all build their keys through AddKey, so its checks
 * on times, values and tangents hold for every curve they make. Evaluate leans on that order to
 * binary search and to divide by a segment's duration without a check of its own. Infinite
 * tangents pass AddKey, since they mark steps.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace eng {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // NaN compares false everywhere; treat it as "before the start" rather than reading garbage.
    if (!(t > keys_.front().time)) return keys_.front().value;
    // Returning here for the last key and beyond means the search below must find a later key, so
    // both ends of the segment exist.
    if (t >= keys_.back().time) return keys_.back().value;

    // First key with time > t; the segment is [hi - 1, hi].
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    // One infinite side is enough for a step. This has to come before the sum below, where at s =
    // 0 an infinite tangent times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;

    // Work in double: the curve also paces game logic and should not drift on long segments.
    const double dt = static_cast<double>(b.time) - a.time;
    const double s = (t - static_cast<double>(a.time)) / dt;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    const double h10 = s3 - 2.0 * s2 + s;
    const double h01 = -2.0 * s3 + 3.0 * s2;
    const double h11 = s3 - s2;
    // Tangents are per time unit while s runs from 0 to 1, hence the factor dt. For Linear(0, 0,
    // 2, 10) at t = 1, the slope is 5 and s is 0.5: 0.125 * 2 * 5 + 0.5 * 10 - 0.125 * 2 * 5 = 5.
    return static_cast<float>(h00 * a.value + h10 * dt * a.outTangent + h01 * b.value +
                              h11 * dt * b.inTangent);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
        Log::Warning("AnimationCurve::AddKey: key with a non-finite time or value ignored");
        return -1;
    }
    if (std::isnan(key.inTangent) || std::isnan(key.outTangent)) {
        Log::Warning("AnimationCurve::AddKey: key with a NaN tangent ignored");
        return -1;
    }
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float x) { return k.time < x; });
    // lower_bound gives the first key not earlier than the new one, so a duplicate time can only
    // sit here. The key already present wins.
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto index = it - keys_.begin();  // before the insert, which may move the storage
    keys_.insert(it, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) {
        Log::Error("AnimationCurve::RemoveKey: index " + std::to_string(index) + " out of range");
        return;
    }
    keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{{t0, v1, 0.0f, 0.0f}};
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Without this case AddKey would drop the second key as a duplicate time, and the curve would
    // hold v0 instead of v1.
    if (t0 == t1) return AnimationCurve{{t0, v1, 0.0f, 0.0f}};
    return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    if (t0 == t1) return AnimationCurve{{t0, v, 0.0f, 0.0f}};
    return AnimationCurve{{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}};
}

}  // namespace eng
