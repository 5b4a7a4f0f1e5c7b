/*
 * Exercises coroutines and delayed calls owned by a component, driven by simulated frames rather
 * than a real clock. A small component writes a string to a list at each stage of its coroutine
 * bodies, so a test reads from that list how far a body got and in which order. The usual path is
 * to start a routine or timed call, tick a chosen amount of time, then compare the list, a counter
 * or the running count. Since waits use scaled game time, several tests change the time scale
 * between ticks.
 */
#include <limits>
#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

class Host : public eng::Component {
public:
    std::vector<std::string> steps;

    // Three stages with two kinds of wait between them, so the length of the list tells where the
    // body is suspended: 1 in the timed wait, 2 in the one-frame wait, 3 when finished.
    eng::Routine Steps(float wait) {
        steps.push_back("begin");
        co_await eng::WaitSeconds(wait);
        steps.push_back("waited");
        co_await eng::NextFrame();
        steps.push_back("next");
    }
    // Has no end of its own. Each resume adds one entry, so a list that stops growing shows that
    // the routine was stopped.
    eng::Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await eng::NextFrame();
        }
    }
    eng::Routine Child() {
        steps.push_back("child");
        co_await eng::WaitSeconds(0.1f);
        steps.push_back("child done");
    }
    eng::Routine Parent() {
        steps.push_back("parent");
        co_await Child();
        steps.push_back("parent done");
    }
    // Stopping does not unwind the body that asks for it: control comes back here and runs on to
    // the next co_await, from which it is not resumed.
    eng::Routine StopsItself() {
        steps.push_back("before");
        StopAllCoroutines();
        co_await eng::NextFrame();
        steps.push_back("never");
    }
};

class RoutineTest : public TestWorld {
protected:
    // Tests that destroy this object must not use the pointer afterwards; they check a Ref or a
    // local counter instead.
    Host* host = world().CreateObject("host")->AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenWaitsGameTime) {
    host->StartCoroutine(host->Steps(0.5f));
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
    // Nine frames of 0.05 s reach 0.45 s, just short of the 0.5 s wait; the single tick after them
    // completes it.
    TickSeconds(0.45, 0.05f);
    EXPECT_EQ(host->steps.size(), 1u);
    Tick(0.05f);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin", "waited"}));
    Tick(0.05f);
    EXPECT_EQ(host->steps.back(), "next");
    EXPECT_EQ(host->runningRoutines(), 0);
}

TEST_F(RoutineTest, ZeroWaitAndNextFrameNeverResumeInTheStartingFrame) {
    host->StartCoroutine(host->Steps(0.0f));
    EXPECT_EQ(host->steps.size(), 1u);
    Tick();
    EXPECT_EQ(host->steps.size(), 2u);  // wait over on the next frame
    Tick();
    EXPECT_EQ(host->steps.size(), 3u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaits) {
    host->StartCoroutine(host->Steps(0.2f));
    eng::Time::SetTimeScale(0.0f);
    TickSeconds(5.0);
    EXPECT_EQ(host->steps.size(), 1u);
    EXPECT_DOUBLE_EQ(eng::Time::time(), 0.0);
    eng::Time::SetTimeScale(1.0f);
    // Covers the 0.2 s wait and the extra frame that the last stage needs.
    TickSeconds(0.25);
    EXPECT_EQ(host->steps.size(), 3u);
}

TEST_F(RoutineTest, HalfTimeScaleDoublesTheRealWait) {
    eng::Time::SetTimeScale(0.5f);
    host->StartCoroutine(host->Steps(0.5f));
    // At half scale 0.9 real seconds are 0.45 game seconds; one more 0.1 s tick brings 0.5.
    TickSeconds(0.9, 0.1f);
    EXPECT_EQ(host->steps.size(), 1u);
    Tick(0.1f);
    EXPECT_EQ(host->steps.size(), 2u);
}

TEST_F(RoutineTest, WaitingOnASubRoutine) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"parent", "child"}));
    TickSeconds(0.1, 0.05f);
    // Spare frames, so the test does not depend on how many the parent needs to resume after its
    // child ends.
    TickFrames(2, 0.05f);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(RoutineTest, StopOneStopAllAndStopFromInside) {
    auto a = host->StartCoroutine(host->Forever());
    host->StartCoroutine(host->Forever());
    EXPECT_EQ(host->runningRoutines(), 2);
    host->StopCoroutine(a);
    EXPECT_EQ(host->runningRoutines(), 1);
    EXPECT_TRUE(world().RoutineFinished(a.id));
    host->StopAllCoroutines();
    EXPECT_EQ(host->runningRoutines(), 0);
    // Each routine already logged a tick when it started, so the list is emptied before checking
    // that nothing more arrives.
    host->steps.clear();
    TickFrames(2);
    EXPECT_TRUE(host->steps.empty());

    host->StartCoroutine(host->StopsItself());
    TickFrames(2);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"before"}));
    EXPECT_EQ(host->runningRoutines(), 0);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObject) {
    host->StartCoroutine(host->Forever());
    Tick();
    host->gameObject()->SetActive(false);
    EXPECT_EQ(host->runningRoutines(), 0);
    // Counted after deactivation, so any later growth could only come from a routine revived by
    // reactivation.
    const size_t n = host->steps.size();
    host->gameObject()->SetActive(true);
    TickFrames(3);
    EXPECT_EQ(host->steps.size(), n);  // deactivation ended it for good

    host->StartCoroutine(host->Forever());
    eng::Ref<Host> ref(host);
    world().DestroyImmediate(host->gameObject());
    TickFrames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().runningRoutines(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    const auto h = host->StartCoroutine(host->Forever());
    // The handle tests false, and not even the first stage of the body ran.
    EXPECT_FALSE(h);
    EXPECT_TRUE(host->steps.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, TimedCallsRunOnceAfterGameTimeAndCanBeCancelled) {
    int hides = 0, shows = 0;
    host->Invoke("Hide", [&] { ++hides; }, 0.3f);
    host->Invoke("Show", [&] { ++shows; }, 0.3f);
    EXPECT_TRUE(host->IsInvoking("Hide"));
    host->CancelInvoke("Show");
    TickSeconds(0.25, 0.05f);
    EXPECT_EQ(hides, 0);
    // Total game time is now about 0.35 s, past the 0.3 s delay.
    TickSeconds(0.1, 0.05f);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 0);
    TickSeconds(1.0);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(host->IsInvoking("Hide"));
}

TEST_F(RoutineTest, TimedCallMayRescheduleItselfAndDiesWithItsOwner) {
    int calls = 0;
    // A named std::function lets the lambda pass itself on. It captures locals by reference, so
    // they must outlive every pending call.
    std::function<void()> again = [&] {
        ++calls;
        host->Invoke("Again", again, 0.1f);
    };
    host->Invoke("Again", again, 0.1f);
    // Due at about 0.1, 0.2, 0.3, 0.4 and 0.5 s: five calls, with the sixth still pending when the
    // owner is destroyed.
    TickSeconds(0.55, 0.05f);
    EXPECT_EQ(calls, 5);
    world().DestroyImmediate(host->gameObject());
    TickSeconds(1.0);
    EXPECT_EQ(calls, 5);
}

TEST_F(RoutineTest, TimedCallsFreezeWithTimeScaleZero) {
    int calls = 0;
    host->Invoke("X", [&] { ++calls; }, 0.1f);
    eng::Time::SetTimeScale(0.0f);
    TickSeconds(1.0);
    EXPECT_EQ(calls, 0);
    eng::Time::SetTimeScale(1.0f);
    TickSeconds(0.2);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// No frame is ticked here, so game time stands still and each expected value follows only from
// what is pending and the time scale.
TEST_F(RoutineTest, TheNextTimedThingIsTheNearestWaitInRealSeconds) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    EXPECT_EQ(world().SecondsUntilNextTimed(), kNever);
    host->Invoke("Later", [] {}, 2.0f);
    EXPECT_NEAR(world().SecondsUntilNextTimed(), 2.0, 1e-6);
    host->StartCoroutine(host->Steps(0.5f));
    EXPECT_NEAR(world().SecondsUntilNextTimed(), 0.5, 1e-6);
    eng::Time::SetTimeScale(0.5f);  // game-time waits take twice as long in real time
    EXPECT_NEAR(world().SecondsUntilNextTimed(), 1.0, 1e-6);
    eng::Time::SetTimeScale(0.0f);  // frozen: nothing falls due
    EXPECT_EQ(world().SecondsUntilNextTimed(), kNever);
    eng::Time::SetTimeScale(1.0f);
    host->StartCoroutine(host->Forever());  // waits for the next frame
    EXPECT_EQ(world().SecondsUntilNextTimed(), 0.0);
    // Ends both routines but leaves the timed call, so its 2 s is the nearest again.
    host->StopAllCoroutines();
    EXPECT_NEAR(world().SecondsUntilNextTimed(), 2.0, 1e-6);
    host->CancelInvoke("Later");
    EXPECT_EQ(world().SecondsUntilNextTimed(), kNever);
}

}  // namespace
