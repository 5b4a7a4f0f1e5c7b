/*
 * Exercises the engine's small services: event lists, random numbers, UUIDs, layers, fixed steps,
 * work posted from another thread and application messages. The tests are independent of one
 * another and mostly compare counters or logs with numbers worked out by hand. Those that depend
 * on frames tick the test world, since fixed steps and posted work run only inside a tick.
 */
#include <regex>
#include <set>

#include "engine/core/event_list.h"
#include "engine/core/layers.h"
#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

class UtilitiesTest : public TestWorld {};

TEST_F(UtilitiesTest, EventListAddRemoveInvokeAndSafeDuringInvoke) {
    eng::EventList<int, const std::string&> ev;
    int sum = 0;
    std::string last;
    // Only its address matters: it is the key under which RemoveListeners finds what was added for
    // this owner.
    const int owner = 0;
    const auto id = ev.AddListener([&](int v, const std::string& s) {
        sum += v;
        last = s;
    });
    ev.AddListener([&](int v, const std::string&) { sum += 10 * v; }, &owner);
    ev.Invoke(2, "x");
    // 2 from the first listener and 10 * 2 from the second.
    EXPECT_EQ(sum, 22);
    EXPECT_EQ(last, "x");
    ev.RemoveListeners(&owner);
    ev.Invoke(1, "y");
    EXPECT_EQ(sum, 23);
    // A listener removing itself mid-invoke does not disturb this invocation.
    ev.AddListener([&](int, const std::string&) { ev.RemoveListener(id); });
    // The new listener takes out the first one, not itself. The first still counts in this round,
    // 23 to 24, and is gone in the next.
    ev.Invoke(1, "z");
    EXPECT_EQ(sum, 24);
    ev.Invoke(1, "w");
    EXPECT_EQ(sum, 24);
    EXPECT_EQ(ev.size(), 1u);
}

TEST_F(UtilitiesTest, RandomRangesAndDeterminism) {
    eng::RandomSource a(7), b(7);
    bool sawLo = false, sawHiMinus1 = false;
    for (int i = 0; i < 2000; ++i) {
        const float f = a.Range(-1.0f, 2.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 2.0f));
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 2.0f);
        const int n = a.Range(3, 6);
        // The result is dropped, but the draw keeps b in step with a; without it the next float
        // comparison would fail.
        b.Range(3, 6);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 6);
        sawLo |= n == 3;
        sawHiMinus1 |= n == 5;
        const glm::vec3 p = a.InsideUnitSphere();
        b.InsideUnitSphere();
        EXPECT_LE(glm::dot(p, p), 1.0f);
    }
    EXPECT_TRUE(sawLo && sawHiMinus1);
    // An empty range gives its lower bound, though the upper bound of an integer range is
    // otherwise excluded.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(0.5f, 0.5f), 0.5f);
}

TEST_F(UtilitiesTest, UuidIsVersion4LowerCase36Chars) {
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string u = eng::Random::Uuid();
        EXPECT_EQ(u.size(), 36u);
        EXPECT_TRUE(std::regex_match(u, form)) << u;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST_F(UtilitiesTest, LayersByNameAndMasks) {
    EXPECT_EQ(eng::Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(eng::Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(eng::Layers::NameToLayer("NoSuchLayer"), -1);
    eng::Layers::Define(9, "TestLayer");
    EXPECT_EQ(eng::Layers::NameToLayer("TestLayer"), 9);
    // The unknown name adds no bit, leaving 1 | 512 = 513.
    EXPECT_EQ(eng::Layers::GetMask({"Default", "TestLayer", "NoSuchLayer"}), (1u << 0) | (1u << 9));
    eng::Layers::Define(40, "Bad");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "out of range"));
}

TEST_F(UtilitiesTest, FixedStepsFollowScaledTimeWithACap) {
    struct Counter : eng::Component {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.02f);
        }
    };
    auto* c = world().CreateObject("c")->AddComponent<Counter>();
    // Lets Start run without moving time, so the count below begins from zero.
    Tick(0.0f);  // Start
    TickSeconds(1.0, 0.01f);
    // 1 s at 0.02 s a step is 50; one step either way allows for rounding in the accumulated time.
    EXPECT_NEAR(c->steps, 50, 1);
    eng::Time::SetTimeScale(0.0f);
    const int before = c->steps;
    TickSeconds(1.0);
    EXPECT_EQ(c->steps, before);
    eng::Time::SetTimeScale(1.0f);
    Tick(1.0f);  // a long frame: capped, and counts as at most a third of a second
    // A third of a second holds about 16 steps of 0.02 s, so this equality needs the cap to be no
    // higher than that.
    EXPECT_EQ(c->steps, before + world().time().maxFixedStepsPerFrame);
}

TEST_F(UtilitiesTest, WorkPostedFromAnotherThreadRunsInAFrame) {
    int ran = 0;
    std::thread t([&] { world().PostToMainThread([&] { ++ran; }); });
    // After the join the work has certainly been posted, so a zero in ran shows it is queued
    // rather than run on the other thread.
    t.join();
    EXPECT_EQ(ran, 0);
    Tick();
    EXPECT_EQ(ran, 1);
}

TEST_F(UtilitiesTest, ApplicationPauseAndQuitReachComponents) {
    struct Listener : eng::Component {
        std::vector<int> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? 1 : 0); }
        void OnApplicationQuit() override { seen.push_back(9); }
    };
    auto* l = world().CreateObject("l")->AddComponent<Listener>();
    world().SendApplicationPause(true);
    world().SendApplicationPause(false);
    world().SendApplicationQuit();
    EXPECT_EQ(l->seen, (std::vector<int>{1, 0, 9}));
}

}  // namespace
