/*
 * Checks how the world swaps scenes: at once, at the end of a frame, or in the background with
 * activation held back. The fixture registers two scenes whose builders each make one root object
 * with a Marker, so a test can tell which scene is present by looking up the root's name. Objects
 * marked with DontDestroyOnLoad outlive a load, and the others go with their scene.
 */
#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

class Marker : public eng::Component {
public:
    int starts = 0;
    void Start() override { ++starts; }
};

class SceneTest : public TestWorld {
protected:
    SceneTest() {
        world().RegisterScene(0, "Start", [](eng::World& w) { w.CreateObject("start-root")->AddComponent<Marker>(); });
        world().RegisterScene(1, "Game", [](eng::World& w) { w.CreateObject("game-root")->AddComponent<Marker>(); });
    }
};

TEST_F(SceneTest, LoadingReplacesSceneObjectsButKeepsSurvivors) {
    ASSERT_TRUE(world().LoadScene(0));
    auto* survivor = world().CreateObject("survivor");
    auto* child = world().CreateObject("child", survivor);
    world().DontDestroyOnLoad(child);  // marks the whole root
    eng::Ref<eng::GameObject> startRoot(world().FindObject("start-root"));
    ASSERT_TRUE(startRoot);
    Tick();

    // Called between frames, the load is complete on return, so the checks below need no tick.
    ASSERT_TRUE(world().LoadScene("Game"));
    EXPECT_FALSE(startRoot);
    EXPECT_EQ(world().activeSceneName(), "Game");
    EXPECT_NE(world().FindObject("survivor"), nullptr);
    EXPECT_NE(world().FindObject("child"), nullptr);
    EXPECT_NE(world().FindObject("game-root"), nullptr);
    // The new root exists already, but its Start waits for a frame.
    Tick();
    EXPECT_EQ(world().FindObject("game-root")->GetComponent<Marker>()->starts, 1);
}

TEST_F(SceneTest, LoadDuringAFrameHappensAtTheFrameEnd) {
    struct Loader : eng::Component {
        bool done = false;
        void Update() override {
            // The loader survives the load it asks for, so without this guard it would ask again
            // in every frame.
            if (done) return;
            done = true;
            world().LoadScene(1);
            // The old scene is still here for the rest of the frame.
            EXPECT_NE(world().FindObject("start-root"), nullptr);
        }
    };
    world().LoadScene(0);
    auto* keeper = world().CreateObject("loader");
    keeper->AddComponent<Loader>();
    world().DontDestroyOnLoad(keeper);
    TickFrames(2);
    EXPECT_EQ(world().FindObject("start-root"), nullptr);
    EXPECT_NE(world().FindObject("game-root"), nullptr);
}

TEST_F(SceneTest, UnknownSceneChangesNothing) {
    world().LoadScene(0);
    EXPECT_FALSE(world().LoadScene(7));
    EXPECT_FALSE(world().LoadScene("Nope"));
    // The other overloads report an unknown scene with false; this one has no operation to hand
    // back and returns null.
    EXPECT_EQ(world().LoadSceneAsync(9), nullptr);
    EXPECT_EQ(world().activeSceneIndex(), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Nope"));
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercent) {
    world().LoadScene(0);
    auto op = world().LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // Set before the first tick, since otherwise the ten frames below could activate the scene.
    op->allowSceneActivation = false;
    TickFrames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world().activeSceneIndex(), 0);
    EXPECT_NE(world().FindObject("start-root"), nullptr);
    op->allowSceneActivation = true;
    // One frame is enough once activation is allowed, because the loading part had already
    // finished at 0.9.
    Tick();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(world().activeSceneIndex(), 1);
    EXPECT_EQ(world().FindObject("start-root"), nullptr);
}

TEST_F(SceneTest, QuitIsRequestedNotImmediate) {
    EXPECT_FALSE(world().quitRequested());
    world().Quit();
    EXPECT_TRUE(world().quitRequested());
}

}  // namespace
