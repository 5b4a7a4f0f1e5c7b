/*
 * Exercises animation clips from JSON text to sampled values: parsing, curve lookup by path and
 * property, evaluation, writing back, loading from files and the ready-made fades. Parsing tests
 * feed a parsed document to FromJson, while loader tests first write a file into the fixture's
 * temporary folder and pass its path to LoadAnimationClip. Failure is reported in two ways at
 * once, a null clip and an error in the fixture's log, so the failure tests check both. Curves are
 * mostly judged by the values they give at chosen times, which pins down the tangents without
 * reading them.
 */
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "tests/support/test_world.h"

namespace {

using eng::AnimatedProperty;
using eng::AnimationClip;
using eng::AnimationCurve;
using nlohmann::json;

class AnimationClipTest : public capytest::TestWorld {
  protected:
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before a
    // caller opens the returned path. Binary mode keeps the bytes exactly as given.
    std::filesystem::path Write(const std::string& file, const std::string& text) {
        const auto p = tempDir() / file;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

TEST_F(AnimationClipTest, ReadsEveryKeyFormAndProperty) {
    const auto clip = AnimationClip::FromJson(json::parse(R"({
        "name": "Pop", "wrap": "loop",
        "curves": [
          {"path": "", "property": "alpha", "keys": [[0, 0], [1, 2], [2, 0]]},
          {"path": "Icon", "property": "scale.x",
           "keys": [{"t": 0, "v": 0, "out": 2}, {"t": 2, "v": 1}]},
          {"path": "Icon", "property": "position", "keys": [[0, [0, 10, 0]], [0.5, [4, 30, -2]]]},
          {"path": "Icon/Glow", "property": "active", "keys": [[0, 0], [0.25, 1]]},
          {"path": "Step", "property": "rotation.z", "keys": [{"t": 0, "v": 5, "out": "inf"}, {"t": 1, "v": 90}]}
        ]})"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Pop");
    EXPECT_EQ(clip->wrapMode, eng::WrapMode::Loop);
    EXPECT_FLOAT_EQ(clip->length, 2.0f);  // no "length": the last key

    // [t, v] keys: each segment a straight line, also through the peak.
    const AnimationCurve* alpha = clip->FindCurve("", AnimatedProperty::Alpha);
    // Stops the test here on a missing curve, since the next lines dereference the pointer.
    ASSERT_NE(alpha, nullptr);
    EXPECT_NEAR(alpha->Evaluate(0.5f), 1.0f, 1e-6f);
    // The peak key needs different tangents on its two sides, 2 coming in and -2 going out; one
    // shared tangent would bend the line and miss 1 here.
    EXPECT_NEAR(alpha->Evaluate(1.5f), 1.0f, 1e-6f);
    // Object keys keep their tangents; a missing one is flat. dt 2, out 2: middle = 0.125*2*2 + 0.5 = 1.
    EXPECT_NEAR(clip->FindCurve("Icon", AnimatedProperty::ScaleX)->Evaluate(1.0f), 1.0f, 1e-6f);
    // A three-axis curve loads as one curve per axis.
    EXPECT_NEAR(clip->FindCurve("Icon", AnimatedProperty::PositionX)->Evaluate(0.25f), 2.0f, 1e-6f);
    // Halfway through the 0.5 s segment, y has gone from 10 to 20 on its way to 30.
    EXPECT_NEAR(clip->FindCurve("Icon", AnimatedProperty::PositionY)->Evaluate(0.25f), 20.0f, 1e-6f);
    EXPECT_NEAR(clip->FindCurve("Icon", AnimatedProperty::PositionZ)->Evaluate(0.5f), -2.0f, 1e-6f);
    // The active flag steps instead of passing 0.5 halfway.
    const AnimationCurve* active = clip->FindCurve("Icon/Glow", AnimatedProperty::Active);
    EXPECT_EQ(active->Evaluate(0.2f), 0.0f);
    // The new value holds from the key's own time on, so 0.25 already reads 1. Steps return a
    // key's value unblended, which allows exact comparison.
    EXPECT_EQ(active->Evaluate(0.25f), 1.0f);
    // "inf" makes a step segment.
    EXPECT_EQ(clip->FindCurve("Step", AnimatedProperty::RotationZ)->Evaluate(0.9f), 5.0f);
    // Five entries in the JSON give seven curves, because "position" is split into three: 1 + 1 +
    // 3 + 1 + 1.
    EXPECT_EQ(clip->curves.size(), 7u);
}

TEST_F(AnimationClipTest, JsonRoundTripKeepsEveryCurveKeyAndStepTangent) {
    AnimationClip clip;
    clip.name = "淡入";  // names are UTF-8 text
    clip.length = 1.25f;
    clip.wrapMode = eng::WrapMode::ClampForever;
    // The middle key has an ordinary tangent coming in and a step going out, so the two sides must
    // be stored separately to survive.
    clip.SetCurve("Panel/Icon", AnimatedProperty::RotationY,
                  AnimationCurve{{0, 0, 0, 3.5f}, {0.5f, 45, -1, eng::kStepTangent}, {1.25f, 90, 0, 0}});
    clip.SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 1, 1, 0));
    // Covers a negative step tangent too; losing the sign would make the curve comparison below
    // fail.
    clip.SetCurve("Dot", AnimatedProperty::Active,
                  AnimationCurve{{0, 1, -eng::kStepTangent, eng::kStepTangent}});

    // Dumping to text and parsing again, rather than handing the json object straight over, also
    // puts number formatting and UTF-8 to the test.
    const auto back = AnimationClip::FromJson(json::parse(clip.ToJson().dump()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, clip.name);
    EXPECT_EQ(back->length, clip.length);
    EXPECT_EQ(back->wrapMode, clip.wrapMode);
    // Exact equality, with no tolerance: floats must come back from their decimal text unchanged.
    EXPECT_EQ(back->curves, clip.curves);

    // And through a file, which also takes comments.
    const auto path = Write("round.anim.json", "// written by the test\n" + clip.ToJson().dump(2));
    const auto loaded = eng::LoadAnimationClip(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->curves, clip.curves);
}

TEST_F(AnimationClipTest, MalformedClipsLogAndAnswerNull) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // Each text is well-formed JSON, since json::parse throws by default on anything else; the
    // refusal therefore comes from FromJson. The 1e60 key is a valid JSON number but lies beyond
    // the float range of about 3.4e38, so it is refused like a key of the wrong shape.
    const Case cases[] = {
        {R"([1, 2])", "must be a JSON object"},
        {R"({"wrap": "pingpong"})", "\"wrap\""},
        {R"({"curves": {}})", "\"curves\" must be an array"},
        {R"({"curves": [{"property": "colour", "keys": []}]})", "unknown property \"colour\""},
        {R"({"curves": [{"keys": [[0, 1]]}]})", "needs a \"property\""},
        {R"({"curves": [{"property": "alpha"}]})", "needs a \"keys\" array"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, 1, 2]]}]})", "a key must be [t, v]"},
        {R"({"curves": [{"property": "alpha", "keys": [["a", 1]]}]})", "a key must be [t, v]"},
        {R"({"curves": [{"property": "alpha", "keys": [{"t": 0}]}]})", "needs numbers"},
        {R"({"curves": [{"property": "alpha", "keys": [{"t": 0, "v": 1, "in": "up"}]}]})", "bad \"in\""},
        {R"({"curves": [{"property": "alpha", "keys": [[0, 1], [0, 2]]}]})", "two keys at time"},
        {R"({"curves": [{"property": "position", "keys": [[0, [1, 2]]]}]})", "v = [x, y, z]"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, 1e60]]}]})", "a key must be [t, v]"},
        {R"({"length": -1})", "\"length\""},
        {R"({"length": "1s"})", "\"length\""},
        {R"({"curves": [{"path": 3, "property": "alpha", "keys": []}]})", "\"path\" must be a string"},
    };
    for (const Case& c : cases) {
        // Several cases expect the same message, so one left from an earlier case could otherwise
        // satisfy the check.
        log.Clear();
        EXPECT_EQ(AnimationClip::FromJson(json::parse(c.json)), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.logged)) << c.json;
    }
}

TEST_F(AnimationClipTest, FilesThatCannotBeReadLogAndAnswerNullAndUnnamedClipsTakeTheFileName) {
    EXPECT_EQ(eng::LoadAnimationClip(tempDir() / "missing.anim.json"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot open"));
    EXPECT_EQ(eng::LoadAnimationClip(Write("broken.anim.json", R"({"curves": [)")), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not valid JSON"));
    // Valid JSON that FromJson refuses, a different failure from the cut-off text above and logged
    // with its own message.
    EXPECT_EQ(eng::LoadAnimationClip(Write("wrong.anim.json", R"({"wrap": 1})")), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not a valid clip"));

    const auto clip = eng::LoadAnimationClip(Write("Wobble.anim.json", R"({"length": 0.5})"));
    ASSERT_NE(clip, nullptr);
    // Both suffixes go: "Wobble.anim.json" becomes "Wobble", not "Wobble.anim".
    EXPECT_EQ(clip->name, "Wobble");
    EXPECT_TRUE(clip->curves.empty());
}

TEST_F(AnimationClipTest, StandardFadesRunTheGroupOpacityStraightOverTheirDuration) {
    const auto in = AnimationClip::UIFadeIn(0.4f);
    const auto out = AnimationClip::UIFadeOut();
    EXPECT_EQ(in->name, "UIFadeIn");
    EXPECT_EQ(out->name, "UIFadeOut");
    EXPECT_FLOAT_EQ(in->length, 0.4f);
    EXPECT_FLOAT_EQ(out->length, 0.3f);
    EXPECT_EQ(in->wrapMode, eng::WrapMode::Once);
    EXPECT_NEAR(in->FindCurve("", AnimatedProperty::Alpha)->Evaluate(0.1f), 0.25f, 1e-6f);
    // The default fade lasts 0.3 s and falls from 1, so at 0.2 s it has 1 - 0.2 / 0.3 = 1/3 left.
    EXPECT_NEAR(out->FindCurve("", AnimatedProperty::Alpha)->Evaluate(0.2f), 1.0f / 3.0f, 1e-6f);
    // A negative duration is replaced by the default 0.3 s with a warning, so the caller still
    // gets a usable clip.
    EXPECT_EQ(AnimationClip::UIFadeIn(-2.0f)->length, 0.3f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "duration must be 0 or more"));
}

}  // namespace
