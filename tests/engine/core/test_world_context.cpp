// Shared state lives in the world's context and singletons in its slots: both go with the world.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world_context.h"
#include "engine/core/world_singleton.h"
#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

// Neither default is zero or empty, so a check can tell a block built afresh from one that was
// merely cleared.
struct Settings {
    int channel = 2;
    std::string server = "default";
};

// Records its own destruction, to check the order blocks go in.
struct Tracer {
    std::vector<std::string>* out = nullptr;
    std::string name;
    // Writes through a raw pointer, so the vector must outlive the object; with out left null
    // nothing is recorded.
    ~Tracer() {
        if (out) out->push_back(name);
    }
};
// Two separate types are needed because a context holds one block per type: asking twice for
// Tracer would give the same block.
struct FirstTracer : Tracer {};
struct SecondTracer : Tracer {};

class Manager : public eng::Component {
  public:
    void Awake() override { claimed = eng::WorldSingleton<Manager>::Claim(this, this); }
    // Does not look at claimed, so a duplicate whose claim was refused calls Release as well.
    void OnDestroy() override { eng::WorldSingleton<Manager>::Release(this, this); }
    bool claimed = false;
};

class WorldContextTest : public TestWorld {};

TEST_F(WorldContextTest, ABlockStartsAtItsDefaultsInEveryFreshWorldAndOnReset) {
    Settings& s = world().context().Get<Settings>();
    EXPECT_EQ(s.channel, 2);
    s.channel = 5;
    s.server = "changed";
    EXPECT_EQ(world().context().Get<Settings>().channel, 5) << "one block per kind";

    // Drops the block that s refers to, so s must not be used from here on and the checks call Get
    // again.
    world().ResetContext();
    // Asked before the next Get, which would create the block and make this true.
    EXPECT_FALSE(world().context().Has<Settings>());
    EXPECT_EQ(world().context().Get<Settings>().channel, 2);

    world().context().Get<Settings>().channel = 4;
    ResetWorld();
    EXPECT_EQ(world().context().Get<Settings>().channel, 2) << "nothing carried into a new world";
    EXPECT_EQ(world().context().Get<Settings>().server, "default");

    world().context().Get<Settings>().channel = 3;
    world().context().Reset<Settings>();
    EXPECT_EQ(world().context().Get<Settings>().channel, 2) << "one kind back to its defaults";
}

TEST_F(WorldContextTest, BlocksGoNewestFirstWhenTheWorldGoes) {
    // Declared outside the scope of inner, since the tracers write to it while that world is being
    // destroyed.
    std::vector<std::string> gone;
    {
        eng::World inner;
        FirstTracer& first = inner.context().Get<FirstTracer>();
        first.out = &gone;
        first.name = "first";
        SecondTracer& second = inner.context().Get<SecondTracer>();
        second.out = &gone;
        second.name = "second";
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
}

TEST_F(WorldContextTest, ASecondWorldKeepsItsOwnStateAndSingletonAndHandsTheFirstBackUnchanged) {
    world().context().Get<Settings>().channel = 5;
    auto* outerMgr = world().CreateObject("m")->AddComponent<Manager>();
    ASSERT_TRUE(outerMgr->claimed);
    auto* duplicate = world().CreateObject("m2")->AddComponent<Manager>();
    EXPECT_FALSE(duplicate->claimed) << "the first claim of a world wins";
    EXPECT_EQ(eng::WorldSingleton<Manager>::Get(), outerMgr);
    {
        // Constructing a world makes it the current one, which Get() without an argument reads;
        // For(world()) still reaches the outer one.
        eng::World inner;
        EXPECT_EQ(inner.context().Get<Settings>().channel, 2);
        EXPECT_EQ(eng::WorldSingleton<Manager>::Get(), nullptr) << "the current world is the inner one";
        auto* innerMgr = inner.CreateObject("m")->AddComponent<Manager>();
        EXPECT_TRUE(innerMgr->claimed);
        EXPECT_EQ(eng::WorldSingleton<Manager>::Get(), innerMgr);
        EXPECT_EQ(eng::WorldSingleton<Manager>::For(world()), outerMgr);
    }
    EXPECT_EQ(eng::WorldSingleton<Manager>::Get(), outerMgr);
    EXPECT_EQ(world().context().Get<Settings>().channel, 5);

    world().DestroyImmediate(outerMgr->gameObject());
    // The duplicate on m2 is still alive but does not inherit the slot, which stays empty until a
    // new Manager claims it in Awake.
    EXPECT_EQ(eng::WorldSingleton<Manager>::Get(), nullptr) << "cleared when its object goes";
    auto* next = world().CreateObject("m3")->AddComponent<Manager>();
    EXPECT_TRUE(next->claimed);
    ResetWorld();
    EXPECT_EQ(eng::WorldSingleton<Manager>::Get(), nullptr);
}

}  // namespace
