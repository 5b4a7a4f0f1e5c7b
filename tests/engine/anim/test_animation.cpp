/*
 * Plays clips through an Animation component in a test world and compares the animated object with
 * values worked out by hand. A test adds clips, starts one with Play, which applies the first
 * frame at once, and then ticks the world in frames of 1/60 s. Clip time is thus the frame count
 * times the time scale and the state's speed, and a linear curve turns it into the expected value.
 * Results are read from transforms, canvas groups and active flags, and warnings from the test
 * world's log.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/test_world.h"

namespace {

using eng::AnimatedProperty;
using eng::Animation;
using eng::AnimationClip;
using eng::AnimationCurve;
using eng::CanvasGroup;
using eng::GameObject;

// A clip moving the object's local x from 0 to 1 over `length` seconds.
std::shared_ptr<AnimationClip> Slide(const char* name, float length,
                                     eng::WrapMode wrap = eng::WrapMode::Once) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->wrapMode = wrap;
    // The empty path means the object that carries the Animation. x equals clip time divided by
    // length, so 0.5 s into a 2 s clip gives 0.25.
    clip->SetCurve("", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, length, 1));
    return clip;
}

// Starts each test with one object and an Animation that has no clips yet. Both pointers are plain
// ones to things the world made, so tests do not delete them.
class AnimationTest : public capytest::TestWorld {
  protected:
    AnimationTest() {
        // The name matters: a warning checked below quotes it.
        obj = world().CreateObject("Panel");
        anim = obj->AddComponent<Animation>();
    }
    float x() const { return obj->transform().localPosition().x; }

    GameObject* obj;
    Animation* anim;
};

TEST_F(AnimationTest, FadeInDrivesGroupOpacityOverGameTimeAndStopsOnItsLastFrame) {
    auto* group = obj->AddComponent<CanvasGroup>();
    anim->AddClip(AnimationClip::UIFadeIn(0.3f));
    anim->AddClip(AnimationClip::UIFadeOut(0.3f));

    ASSERT_TRUE(anim->Play("UIFadeIn"));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);  // the first frame shows at once
    EXPECT_TRUE(anim->isPlaying());
    TickFrames(9);  // 0.15 s
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    // 17 frames are 0.283 s, so the clip is still short of its end.
    TickFrames(8);
    EXPECT_TRUE(anim->IsPlaying("UIFadeIn"));
    EXPECT_LT(group->alpha(), 1.0f);
    Tick();  // 18 frames of 1/60 s fall a hair short of 0.3 in float; still the end
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(anim->isPlaying());
    // Reaching the end sets the state's time back to the start, while the group keeps the last
    // value.
    EXPECT_FLOAT_EQ(anim->GetState("UIFadeIn")->time(), 0.0f);

    // Fading out plays from 1, on scaled game time: at half speed 0.15 s of frames is 0.075 s of clip.
    world().time().timeScale = 0.5f;
    ASSERT_TRUE(anim->Play("UIFadeOut"));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    TickFrames(9);
    // 0.075 s of a 0.3 s clip is a quarter of the way from 1 down to 0.
    EXPECT_NEAR(group->alpha(), 0.75f, 1e-4f);
    // With game time stopped, frames still run but the clip neither advances nor ends.
    world().time().timeScale = 0.0f;
    TickFrames(30);
    EXPECT_NEAR(group->alpha(), 0.75f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying("UIFadeOut"));
}

TEST_F(AnimationTest, OpacityCurveOnAnObjectWithoutAGroupGivesItOne) {
    anim->AddClip(AnimationClip::UIFadeOut(0.2f));
    // Play without a name takes the default clip. The group is there right after it, before any
    // tick.
    ASSERT_TRUE(anim->Play());
    auto* group = obj->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    TickFrames(6);
    // 6 frames are 0.1 s, half of the 0.2 s clip.
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
}

TEST_F(AnimationTest, PlayByNameSwitchesClipsAndUnknownNamesAreRefused) {
    // With no clip added there is no default, so Play answers false and logs a warning instead of
    // failing.
    EXPECT_FALSE(anim->Play());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "'Panel': no default clip to play"));

    anim->AddClip(Slide("Left", 1.0f));
    anim->AddClip(Slide("Right", 2.0f));
    EXPECT_EQ(anim->clip()->name, "Left");  // the first clip added is the default
    ASSERT_TRUE(anim->Play("Right"));
    TickFrames(30);
    // 0.5 s of a 2 s clip.
    EXPECT_NEAR(x(), 0.25f, 1e-4f);

    EXPECT_FALSE(anim->Play("Up"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "no clip named 'Up'"));
    EXPECT_TRUE(anim->IsPlaying("Right"));  // a refused Play changes nothing

    // Playing the running clip lets it run on; playing another stops it.
    ASSERT_TRUE(anim->Play("Right"));
    // The time is still 0.5 s, where the running clip stood; a restart would have put it at 0.
    EXPECT_NEAR(anim->GetState("Right")->time(), 0.5f, 1e-4f);
    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("Left"));
    EXPECT_FALSE(anim->IsPlaying("Right"));
    // The switch back to the default shows that clip's first frame at once, so x jumps from 0.25
    // to 0.
    EXPECT_FLOAT_EQ(x(), 0.0f);

    // Stop keeps the value where it was.
    TickFrames(30);
    anim->Stop();
    TickFrames(30);
    // x had reached 0.5 when Stop came. The 30 frames after it would have taken a running clip to
    // 1.
    EXPECT_NEAR(x(), 0.5f, 1e-4f);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, WrapModesAtTheEndOfTheClip) {
    struct Case {
        eng::WrapMode wrap;
        float xAfter1_25s;
        bool playing;
    };
    // All three run 1.25 s of a 1 s clip. Once stays on the last value and stops, Loop is 0.25 s
    // into its second round, and ClampForever holds the last value but still counts as playing.
    const Case cases[] = {
        {eng::WrapMode::Once, 1.0f, false},
        {eng::WrapMode::Loop, 0.25f, true},
        {eng::WrapMode::ClampForever, 1.0f, true},
    };
    for (const Case& c : cases) {
        anim->AddClip(Slide("S", 1.0f, c.wrap));  // replaces the state of the same name
        ASSERT_TRUE(anim->Play("S"));
        TickFrames(75);
        EXPECT_NEAR(x(), c.xAfter1_25s, 1e-4f) << eng::WrapModeName(c.wrap);
        EXPECT_EQ(anim->isPlaying(), c.playing) << eng::WrapModeName(c.wrap);
        // Loop and ClampForever would otherwise still be playing when the next pass replaces their
        // state.
        anim->Stop();
    }
    EXPECT_EQ(anim->GetClipCount(), 1);
}

TEST_F(AnimationTest, LoopWrapsAgainAndAgainAndSpeedScalesTheClip) {
    anim->AddClip(Slide("S", 0.5f, eng::WrapMode::Loop));
    // Speed belongs to the state in this component, not to the clip.
    anim->GetState("S")->speed = 2.0f;
    ASSERT_TRUE(anim->Play("S"));
    TickFrames(100);  // 1.6667 s at double speed = 3.3333 s of clip = 6 loops + 0.3333 s
    // x is the fraction of the clip that has passed: 0.3333 s of 0.5 s is about 0.667.
    EXPECT_NEAR(x(), 0.3333f / 0.5f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimationTest, RewindShowsTheFirstFrameAtOnceAndPlaysOnFromThere) {
    anim->AddClip(Slide("S", 1.0f));
    ASSERT_TRUE(anim->Play());
    TickFrames(30);
    anim->Rewind();
    // Checked before any tick: x was 0.5 and Rewind alone brings it back to 0.
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_TRUE(anim->isPlaying());
    TickFrames(15);
    EXPECT_NEAR(x(), 0.25f, 1e-4f);

    // Rewinding a stopped clip by name and playing it starts over, as the dealing does.
    anim->GetState("S")->SetTime(0.75f);
    anim->Stop();
    anim->Rewind("S");
    ASSERT_TRUE(anim->Play("S"));
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

// Plays the tap clip and waits the first state's length, as the tile does.
class TapHost : public eng::Component {
  public:
    // Has to be set before the coroutine is started, as the coroutine reads through it after the
    // wait.
    Animation* anim = nullptr;
    bool resumed = false;
    // This and the -1 below start as values the test does not expect, so false and 1 can only come
    // from the resumed coroutine.
    bool playingWhenResumed = true;
    float xWhenResumed = -1.0f;

    eng::Routine WaitFirstState(float seconds) {
        co_await eng::WaitSeconds(seconds);
        resumed = true;
        playingWhenResumed = anim->isPlaying();
        xWhenResumed = anim->transform().localPosition().x;
    }
};

TEST_F(AnimationTest, FirstStateFollowsTheOrderOfAddingAndItsLengthCoversTheClip) {
    EXPECT_EQ(anim->firstClip(), nullptr);
    EXPECT_EQ(anim->GetClipCount(), 0);
    anim->AddClip(Slide("Tap", 0.4f));
    anim->AddClip(Slide("Idle", 2.0f, eng::WrapMode::Loop));
    // Passing a clip that is already held leaves the count at 2 and the order unchanged, so Tap
    // remains the first clip.
    anim->SetClip(anim->GetState("Tap")->clip());  // already a state: not added twice
    ASSERT_EQ(anim->GetClipCount(), 2);
    EXPECT_EQ(anim->firstClip()->name, "Tap");
    EXPECT_FLOAT_EQ(anim->firstClip()->length, 0.4f);
    EXPECT_FLOAT_EQ(anim->GetClip("Idle")->length, 2.0f);
    EXPECT_EQ(anim->GetClip("None"), nullptr);
    EXPECT_EQ(anim->GetStateAt(1)->name(), "Idle");

    auto* host = obj->AddComponent<TapHost>();
    host->anim = anim;
    ASSERT_TRUE(anim->Play());
    // The wait is exactly as long as the clip: 0.4 s, or 24 frames.
    host->StartCoroutine(host->WaitFirstState(anim->firstClip()->length));
    TickFrames(23);  // 0.383 s
    EXPECT_FALSE(host->resumed);
    EXPECT_TRUE(anim->isPlaying());
    // In this frame the animation has to take its last step before the coroutine resumes. The
    // other way round, the host would find the clip still playing and x short of 1.
    Tick();  // 0.4 s
    ASSERT_TRUE(host->resumed);
    EXPECT_FALSE(host->playingWhenResumed);  // the clip has ended by the frame the wait ends
    EXPECT_FLOAT_EQ(host->xWhenResumed, 1.0f);
}

TEST_F(AnimationTest, PlaysAutomaticallyWhenEnabledOnlyIfAsked) {
    for (const bool automatic : {true, false}) {
        GameObject* o = world().CreateObject("Auto");
        Animation* a;
        {
            // Automatic play is judged by the settings in force when the scope closes, so the flag
            // and the clip are both set inside it.
            eng::BuildScope scope(world());
            a = o->AddComponent<Animation>();
            a->playAutomatically = automatic;
            a->SetClip(Slide("S", 1.0f));
        }
        EXPECT_EQ(a->isPlaying(), automatic);
        TickFrames(30);
        // 30 frames are 0.5 s of a 1 s clip; without automatic play x stays where the object was
        // created.
        EXPECT_NEAR(o->transform().localPosition().x, automatic ? 0.5f : 0.0f, 1e-4f);
    }
}

TEST_F(AnimationTest, AnimatesNestedChildrenTransformsAndActiveFlags) {
    // This child has the same name as obj. The clip's paths start below the animated object, so
    // "Panel/Icon" means this panel and its icon, not obj itself.
    GameObject* panel = world().CreateObject("Panel", obj);
    GameObject* icon = world().CreateObject("Icon", panel);
    GameObject* badge = world().CreateObject("Badge", panel);
    // x and z, like the x angle below, get values other than zero because no curve drives them: a
    // sample that wrote whole vectors would wipe them out.
    icon->transform().SetLocalPosition({7, 0, 3});
    icon->transform().SetLocalEulerAngles({30, 0, 0});
    badge->SetActive(false);

    const auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({
        "name": "Pop", "length": 1,
        "curves": [
          {"path": "Panel/Icon", "property": "position.y", "keys": [[0, 0], [1, 100]]},
          {"path": "Panel/Icon", "property": "rotation.z", "keys": [[0, 0], [1, 90]]},
          {"path": "Panel/Icon", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 2, 1]]]},
          {"path": "Panel/Badge", "property": "active", "keys": [[0, 0], [0.5, 1], [0.75, 0]]}
        ]})"));
    ASSERT_NE(clip, nullptr);
    anim->AddClip(clip);
    ASSERT_TRUE(anim->Play("Pop"));
    TickFrames(15);  // 0.25 s
    const eng::Transform& t = icon->transform();
    // At a quarter of the clip, y is 25 of 100 and the angle 22.5 of 90. Scale goes from 1 towards
    // 3 and 2, giving 1.5 and 1.25.
    EXPECT_NEAR(t.localPosition().y, 25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 7.0f);  // axes without curves keep their values
    EXPECT_FLOAT_EQ(t.localPosition().z, 3.0f);
    EXPECT_NEAR(t.localEulerAngles().z, 22.5f, 1e-2f);
    EXPECT_NEAR(t.localEulerAngles().x, 30.0f, 1e-2f);
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(t.localScale().y, 1.25f, 1e-4f);
    // Active keys hold their value until the next key, so nothing changes before 0.5 s.
    EXPECT_FALSE(badge->activeSelf());
    TickFrames(15);  // 0.5 s: the step key switches the badge on
    EXPECT_TRUE(badge->activeSelf());
    TickFrames(15);  // 0.75 s: and off again
    EXPECT_FALSE(badge->activeSelf());
    // 65 frames in all, or 1.083 s, which is past the end; the last values stay in place.
    TickFrames(20);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(t.localPosition().y, 100.0f, 1e-3f);
    EXPECT_NEAR(t.localEulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(AnimationTest, DestroyedTargetIsFoundAgainByPathAndAMissingOneWarnsOnce) {
    GameObject* icon = world().CreateObject("Icon", obj);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Fade";
    clip->length = 1.0f;
    // Looping keeps the clip playing whatever the number of frames, so only the targets come and
    // go.
    clip->wrapMode = eng::WrapMode::Loop;
    clip->SetCurve("Icon", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 0, 1, 1));
    clip->SetCurve("Ghost", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1));
    anim->AddClip(clip);
    ASSERT_TRUE(anim->Play());
    TickFrames(3);
    // Play and three frames have looked for the missing child, yet there is one warning.
    EXPECT_EQ(log.Count("animates 'Ghost'"), 1);

    world().Destroy(icon);
    TickFrames(3);  // the target is gone: frames pass without it
    GameObject* again = world().CreateObject("Icon", obj);
    TickFrames(30);
    auto* group = again->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Clip time ran on while the icon was missing: 3 + 3 + 30 frames make 36 of 60, or 0.6. The
    // new icon had no group of its own and was given one.
    EXPECT_NEAR(group->alpha(), 36.0f / 60.0f, 1e-3f);
    EXPECT_EQ(log.Count("animates 'Ghost'"), 1);
}

TEST_F(AnimationTest, AClipThatSwitchesItsOwnObjectOffEndsItsUpdates) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Off";
    clip->length = 1.0f;
    // The step tangent holds the value 1 up to the key at 0.5 s, where it drops to 0 and the
    // object goes inactive.
    clip->SetCurve("", AnimatedProperty::Active,
                   AnimationCurve{{0, 1, 0, eng::kStepTangent}, {0.5f, 0, 0, 0}});
    clip->SetCurve("", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1));
    anim->AddClip(clip);
    ASSERT_TRUE(anim->Play());
    TickFrames(60);
    EXPECT_FALSE(obj->activeSelf());
    // 60 frames would bring x to 1, but the updates end halfway. The tolerance leaves room for one
    // frame, which moves x by about 0.017.
    EXPECT_NEAR(x(), 0.5f, 0.02f);  // frozen where it switched off
}

TEST_F(AnimationTest, ReplacingOrEditingAClipTakesEffectOnItsNextUse) {
    anim->AddClip(Slide("S", 1.0f));
    anim->AddClip(Slide("S", 2.0f));  // replaces the default clip's state: the default follows
    EXPECT_EQ(anim->GetClipCount(), 1);
    // The default must point to the new state; the old one would still answer 1.0.
    EXPECT_FLOAT_EQ(anim->clip()->length, 2.0f);
    ASSERT_TRUE(anim->Play());
    TickFrames(30);
    EXPECT_NEAR(x(), 0.25f, 1e-4f);

    // A curve added to the clip while it plays is picked up from the next frame on.
    AnimationClip* clip = anim->GetClip("S");
    for (int i = 0; i < 8; ++i) {
        // Each pass replaces the y curve of the one before. The last of the eight runs from 0 to
        // 80 over 2 s.
        clip->SetCurve("", AnimatedProperty::PositionY, AnimationCurve::Linear(0, 0, 2, 10.0f * (i + 1)));
        // These paths name children that do not exist, so the clip gains eight curves without a
        // target while it plays. The curves on the object itself must carry on regardless.
        clip->SetCurve("Child" + std::to_string(i), AnimatedProperty::ScaleX,
                       AnimationCurve::Constant(0, 2, 3));
    }
    TickFrames(30);
    EXPECT_NEAR(x(), 0.5f, 1e-4f);
    // 60 frames have now passed, half of the 2 s clip: y is half of 80, and x has gone on from
    // 0.25 to 0.5 without a restart.
    EXPECT_NEAR(obj->transform().localPosition().y, 40.0f, 1e-3f);
}

}  // namespace
