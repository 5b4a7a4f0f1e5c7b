/*
 * Runs the Animator component inside a test world and loads its controllers from files and JSON. A
 * controller is a list of named states, each with a clip, a speed, a loop flag and an optional
 * next state; the Animator plays one state at a time and writes the sampled values to its object.
 * The tests install a controller, call Play, advance the world frame by frame and read back local
 * x, the state name and the normalized time. A frame is 1/60 s, so the expected values follow from
 * the frame count, the speed and the clip length.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

namespace {

using eng::AnimatedProperty;
using eng::AnimationClip;
using eng::AnimationCurve;
using eng::Animator;
using eng::AnimatorController;
using eng::GameObject;
using nlohmann::json;

// A clip that moves local x from `from` to `to` over `length` seconds.
std::shared_ptr<AnimationClip> Move(const char* name, float length, float from, float to, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->wrapMode = loop ? eng::WrapMode::Loop : eng::WrapMode::Once;
    // The empty path addresses the animated object itself. A straight line makes x a direct
    // reading of the playback position.
    clip->SetCurve("", AnimatedProperty::PositionX, AnimationCurve::Linear(0, from, length, to));
    return clip;
}

// Idle loops 0 -> 1 over 1 s; Jump runs 10 -> 20 over 0.5 s and goes back to Idle; Bow (0.5 s) holds.
std::shared_ptr<AnimatorController> Dancer() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Dancer";
    // Idle must be added first: no default is named here, and the tests rely on the first state
    // being the one entered.
    c->AddState(Move("Idle", 1.0f, 0, 1, true));
    // AddState hands back the stored state, so setting next on the result changes the controller's
    // own entry.
    c->AddState(Move("Jump", 0.5f, 10, 20)).next = "Idle";
    c->AddState(Move("Bow", 0.5f, -1, -2));
    return c;
}

class AnimatorTest : public capytest::TestWorld {
  protected:
    // The Animator starts without a controller; tests that need states install one themselves.
    AnimatorTest() {
        obj = world().CreateObject("Capy");
        animator = obj->AddComponent<Animator>();
    }
    float x() const { return obj->transform().localPosition().x; }

    GameObject* obj;
    Animator* animator;
};

TEST_F(AnimatorTest, EntersTheDefaultStateAndSwitchesStatesByName) {
    animator->SetRuntimeAnimatorController(Dancer());
    EXPECT_EQ(animator->currentStateName(), "Idle");
    TickFrames(90);  // 1.5 s of a 1 s loop
    EXPECT_NEAR(x(), 0.5f, 1e-4f);
    // Normalized time goes on counting through loops, so 1.5 means one full pass and a half, while
    // x is sampled from the wrapped half.
    EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-4f);

    ASSERT_TRUE(animator->Play("Jump"));
    EXPECT_TRUE(animator->IsInState("Jump"));
    // Play poses the object at once; no frame has passed since the call, yet x is already at the
    // jump's start.
    EXPECT_FLOAT_EQ(x(), 10.0f);
    // 15 frames are 0.25 s, half of the 0.5 s jump, so x is halfway from 10 to 20.
    TickFrames(15);
    EXPECT_NEAR(x(), 15.0f, 1e-3f);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
    TickFrames(15);  // the jump has played: on to Idle, from its start
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(x(), 0.0f);

    // A state without a next one holds its last frame at normalized time 1.
    ASSERT_TRUE(animator->Play("Bow"));
    // Twice the length of the clip, to show that the time stops at 1 instead of reaching 2.
    TickFrames(60);
    EXPECT_EQ(animator->currentStateName(), "Bow");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(x(), -2.0f);
}

TEST_F(AnimatorTest, PlayingTheRunningStateRunsOnAndAFinishedOneStartsOver) {
    animator->SetRuntimeAnimatorController(Dancer());
    ASSERT_TRUE(animator->Play("Bow"));
    TickFrames(15);
    // Without a start time, Play on a state still under way returns true but leaves its time
    // alone.
    ASSERT_TRUE(animator->Play("Bow"));
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
    TickFrames(30);
    ASSERT_TRUE(animator->Play("Bow"));  // finished: a dance picked again plays again
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(x(), -1.0f);
    // The second argument is a normalized start time and takes effect even though Bow is already
    // the current state: halfway from -1 to -2 is -1.5.
    ASSERT_TRUE(animator->Play("Bow", 0.5f));
    EXPECT_NEAR(x(), -1.5f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStateIsRefusedAndChangesNothing) {
    animator->SetRuntimeAnimatorController(Dancer());
    TickFrames(30);
    EXPECT_FALSE(animator->Play("Moonwalk"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "controller 'Dancer' has no state 'Moonwalk'"));
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // 30 frames into the 1 s loop, the same position as before the refused call.
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvanceAndSpeedScalesTime) {
    animator->SetRuntimeAnimatorController(Dancer());
    TickFrames(15);
    animator->SetEnabled(false);
    TickFrames(60);
    EXPECT_NEAR(x(), 0.25f, 1e-4f);
    // Play is accepted while disabled and switches the state, but the time stays at 0 until the
    // component is enabled again.
    ASSERT_TRUE(animator->Play("Jump"));  // a muted performer may still be told to dance
    TickFrames(60);
    EXPECT_TRUE(animator->IsInState("Jump"));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);

    animator->SetEnabled(true);
    animator->speed = 2.0f;
    TickFrames(6);  // 0.1 s at double speed
    // 0.1 s at speed 2 is 0.2 s of the 0.5 s jump, or 0.4 of it: 10 + 0.4 * 10 = 14.
    EXPECT_NEAR(x(), 14.0f, 1e-3f);
    animator->speed = 0.0f;
    TickFrames(60);
    EXPECT_NEAR(x(), 14.0f, 1e-3f);
}

TEST_F(AnimatorTest, WithoutAControllerPlayWarnsOnceAndDoesNothing) {
    EXPECT_FALSE(animator->hasController());
    EXPECT_FALSE(animator->Play("Idle"));
    EXPECT_FALSE(animator->Play("Jump"));
    // Two refused calls leave a single warning, so a caller that retries does not flood the log.
    EXPECT_EQ(log.Count("has no controller"), 1);
    EXPECT_EQ(animator->currentStateName(), "");
    TickFrames(10);
    EXPECT_FLOAT_EQ(x(), 0.0f);

    // Installing and then clearing the controller leaves it without states again.
    animator->SetRuntimeAnimatorController(Dancer());
    ASSERT_TRUE(animator->Play("Jump"));
    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(animator->currentStateName(), "");
    TickFrames(10);
    // Clearing the controller does not restore the object; x keeps the 10 that Play wrote.
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

class AnimatorControllerTest : public capytest::TestWorld {
  protected:
    std::filesystem::path Write(const std::string& file, const std::string& text) {
        const auto p = tempDir() / file;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

TEST_F(AnimatorControllerTest, LoadsClipFilesBesideItAndInlineClips) {
    // Written next to the controller below, which names it by bare file name, so the reference has
    // to resolve against the controller's own folder.
    Write("idle.anim.json", R"({"name": "Idle", "wrap": "loop", "length": 1,
                                 "curves": [{"property": "position.x", "keys": [[0, 0], [1, 1]]}]})");
    const auto path = Write("dancer.controller.json", R"({
        "default": "Wave",
        "states": [
          {"clip": "idle.anim.json"},
          {"name": "Wave", "clip": {"length": 0.5, "curves": []}, "speed": 1.5, "next": "Idle"},
          {"name": "Lost", "clip": "missing.anim.json", "loop": true}
        ]})");
    const auto c = eng::LoadAnimatorController(path);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "dancer");
    ASSERT_EQ(c->states.size(), 3u);
    EXPECT_EQ(c->states[0].name, "Idle");  // named after its clip
    EXPECT_TRUE(c->states[0].loop);        // from the clip's wrap mode
    EXPECT_FLOAT_EQ(c->states[1].speed, 1.5f);
    EXPECT_EQ(c->states[1].next, "Idle");
    // The inline clip has no "wrap" and the state no "loop", so it plays once; this is what lets
    // it move on to Idle at the end.
    EXPECT_FALSE(c->states[1].loop);
    EXPECT_EQ(c->defaultStateIndex(), 1);
    EXPECT_EQ(c->states[2].clip, nullptr);  // its file is missing: kept, animating nothing
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "missing.anim.json"));

    // Round trip through the inline form.
    const auto back = AnimatorController::FromJson(json::parse(c->ToJson().dump()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->defaultState, "Wave");
    ASSERT_EQ(back->states.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back->states[i].name, c->states[i].name);
        EXPECT_EQ(back->states[i].loop, c->states[i].loop);
        EXPECT_EQ(back->states[i].speed, c->states[i].speed);
        EXPECT_EQ(back->states[i].next, c->states[i].next);
        // The lost clip must come back as null too, rather than as an empty clip or a refusal of
        // the whole controller.
        EXPECT_EQ(back->states[i].clip == nullptr, c->states[i].clip == nullptr);
    }
    EXPECT_EQ(back->states[0].clip->curves, c->states[0].clip->curves);

    // Installed, it runs the default state at its speed and moves on.
    GameObject* o = world().CreateObject("Capy");
    auto* a = o->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(c);
    EXPECT_EQ(a->currentStateName(), "Wave");
    // 21 frames rather than 20, because 20 would come to exactly 0.5 s, where float rounding could
    // decide whether the state has ended.
    TickFrames(21);  // 0.35 s x 1.5 > 0.5 s
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorControllerTest, MalformedControllersLogAndAnswerNull) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // Broken inline clips and references to unknown states refuse the whole controller, unlike a
    // missing clip file, which only costs its state the clip.
    const Case cases[] = {
        {R"("states")", "must be a JSON object"},
        {R"({"states": {}})", "needs a \"states\" array"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "two states named 'A'"},
        {R"({"states": [{}]})", "a state needs a name"},
        {R"({"states": [{"name": "A"}], "default": "B"})", "unknown default state 'B'"},
        {R"({"states": [{"name": "A", "next": "B"}]})", "moves on to unknown state 'B'"},
        {R"({"states": [{"name": "A", "loop": "yes"}]})", "\"loop\" of 'A'"},
        {R"({"states": [{"name": "A", "speed": "fast"}]})", "\"speed\" of 'A'"},
        {R"({"states": [{"name": "A", "clip": 4}]})", "\"clip\" must be"},
        {R"({"states": [{"name": "A", "clip": {"wrap": "sometimes"}}]})", "inline clip is malformed"},
    };
    for (const Case& c : cases) {
        // Keeps a message from an earlier case from passing for this one.
        log.Clear();
        EXPECT_EQ(AnimatorController::FromJson(json::parse(c.json)), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.logged)) << c.json;
    }
    // Cut-off text fails in the file loader, before there is a document for FromJson to look at.
    EXPECT_EQ(eng::LoadAnimatorController(Write("bad.controller.json", "{\"states\": [")), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not valid JSON"));
}

}  // namespace
