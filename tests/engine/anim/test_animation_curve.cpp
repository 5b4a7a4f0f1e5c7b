/*
 * Checks the curve type on its own, without clips or a world: evaluation between, at and outside
 * keys, the building helpers, and adding and removing keys. Evaluation is compared with cubic
 * Hermite values worked out by hand, where s is the position within a segment from 0 to 1 and
 * tangents are multiplied by the segment's length dt. The editing test captures the log, because
 * refused keys and bad indices are reported there.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"
#include "engine/core/log.h"

namespace {

using eng::AnimationCurve;
using eng::Keyframe;

constexpr float kInf = std::numeric_limits<float>::infinity();

// The dealing pace curve: keys (0, 1), (0.5, 2), (1, 1), flat tangents.
AnimationCurve SpawnSpeedCurve() {
    return AnimationCurve{{0, 1, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}};
}

struct HermiteCase {
    const char* what;
    AnimationCurve curve;
    float t;
    float expected;  // worked out by hand from h00..h11
};

TEST(AnimationCurveTest, EvaluateMatchesHandComputedHermiteValues) {
    const AnimationCurve flat{{0, 0, 0, 0}, {1, 1, 0, 0}};
    // At t = 1.5, s is 0.25 and the weights are h00 = 0.84375, h10 = 0.140625, h01 = 0.15625 and
    // h11 = -0.046875. That gives 0.84375*2 + 0.140625*2*(-1) + 0 + (-0.046875)*2*3 = 1.125.
    const AnimationCurve slopes{{1, 2, 0, -1}, {3, 0, 3, 0}};  // dt = 2, tangents scale by it
    const AnimationCurve outOnly{{0, 0, 0, 2}, {2, 1, 0, 0}};
    // Times outside the keys take the nearest end value, and a segment is a step if either tangent
    // facing it is infinite. With flat tangents only h01 matters: the spawn curve at 1/8 has s =
    // 0.25, so 1 + 0.15625, and EaseInOut up to 10 gives 1.5625.
    const HermiteCase cases[] = {
        {"flat, middle", flat, 0.5f, 0.5f},
        {"flat, quarter: h01(0.25) = 0.15625", flat, 0.25f, 0.15625f},
        {"tangents, s = 0.25", slopes, 1.5f, 1.125f},
        {"tangents, s = 0.75", slopes, 2.5f, -0.625f},
        {"out tangent 2 over dt 2, middle", outOnly, 1.0f, 1.0f},
        {"spawn curve at a key", SpawnSpeedCurve(), 0.5f, 2.0f},
        {"spawn curve, first quarter", SpawnSpeedCurve(), 0.25f, 1.5f},
        {"spawn curve, 1/8", SpawnSpeedCurve(), 0.125f, 1.15625f},
        {"spawn curve, 7/8", SpawnSpeedCurve(), 0.875f, 1.15625f},
        {"spawn curve, before the first key", SpawnSpeedCurve(), -1.0f, 1.0f},
        {"spawn curve, after the last key", SpawnSpeedCurve(), 3.0f, 1.0f},
        {"step by out tangent holds the left value", AnimationCurve{{0, 5, 0, kInf}, {1, 9, 0, 0}}, 0.999f,
         5.0f},
        {"step reaches the right value at its key", AnimationCurve{{0, 5, 0, kInf}, {1, 9, 0, 0}}, 1.0f,
         9.0f},
        {"step by in tangent (negative infinity)", AnimationCurve{{0, 5, 0, 0}, {1, 9, -kInf, 0}}, 0.5f,
         5.0f},
        {"step segment leaves the next one smooth",
         AnimationCurve{{0, 5, 0, kInf}, {1, 9, 0, 0}, {2, 10, 0, 0}}, 1.5f, 9.5f},
        {"Linear helper", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"Linear helper, falling", AnimationCurve::Linear(1, 1, 1.5f, 0), 1.25f, 0.5f},
        {"EaseInOut helper", AnimationCurve::EaseInOut(0, 0, 1, 10), 0.25f, 1.5625f},
        {"Constant helper", AnimationCurve::Constant(0, 1, 3), 0.5f, 3.0f},
        {"single key", AnimationCurve{{2, 7, 1, 1}}, 0.0f, 7.0f},
        {"no keys", AnimationCurve{}, 1.0f, 0.0f},
        {"NaN time reads the first value", SpawnSpeedCurve(), std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const HermiteCase& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-6f) << c.what;
    }
}

TEST(AnimationCurveTest, LinearTangentsGiveExactStraightLinesAtManyPoints) {
    // With both tangents equal to the slope, h10 + h01 + h11 reduces to s, so the cubic becomes a
    // straight line.
    const AnimationCurve line = AnimationCurve::Linear(-1, 3, 3, -5);  // slope -2
    for (int i = 0; i <= 40; ++i) {
        const float t = -1.0f + 0.1f * i;
        EXPECT_NEAR(line.Evaluate(t), 3.0f - 2.0f * (t + 1.0f), 1e-5f) << t;
    }
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndRefusesDuplicatesAndNonFiniteKeys) {
    eng::LogCapture log;
    AnimationCurve c;
    // AddKey returns the index where the key landed, or -1 when it is refused.
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);  // goes in front
    EXPECT_EQ(c.AddKey(0.5f, 5.0f), 1);
    EXPECT_EQ(c.AddKey(0.5f, 99.0f), -1);  // same time: refused, the first one stays
    EXPECT_EQ(c.AddKey(Keyframe{std::numeric_limits<float>::quiet_NaN(), 1, 0, 0}), -1);
    EXPECT_EQ(c.AddKey(Keyframe{2, kInf, 0, 0}), -1);
    EXPECT_EQ(c.AddKey(Keyframe{2, 1, std::numeric_limits<float>::quiet_NaN(), 0}), -1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "non-finite"));
    // Three of the seven attempts were accepted; the refused ones left no trace in the list.
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[1].value, 5.0f);
    EXPECT_EQ(c.keys()[2].time, 1.0f);
    EXPECT_EQ(c.endTime(), 1.0f);

    c.RemoveKey(1);
    EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, 1e-6f);  // flat ends, 0 -> 10: the middle is 5 still
    // An index past the end is logged as an error and removes nothing.
    c.RemoveKey(7);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "out of range"));
    EXPECT_EQ(c.length(), 2);
}

TEST(AnimationCurveTest, HelpersWithoutASpanCollapseToOneKey) {
    EXPECT_EQ(AnimationCurve::Linear(1, 0, 1, 4).length(), 1);
    // Equal times leave no span to derive a slope from, so one key with the end value remains and
    // the curve reads 4 at any time.
    EXPECT_EQ(AnimationCurve::Linear(1, 0, 1, 4).Evaluate(0), 4.0f);
    EXPECT_EQ(AnimationCurve::EaseInOut(0, 2, 0, 8).Evaluate(5), 8.0f);
    EXPECT_EQ(AnimationCurve::Constant(3, 3, 6).Evaluate(-2), 6.0f);
}

}  // namespace
