#include <functional>
#include <utility>
#include <vector>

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
        world().RegisterScene(0, "Start",
                              [](eng::World& w) { w.CreateObject("start-root")->AddComponent<Marker>(); });
        world().RegisterScene(1, "Game",
                              [](eng::World& w) { w.CreateObject("game-root")->AddComponent<Marker>(); });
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

// A scene's preparation runs a fixed number of steps each frame of an asynchronous load, in order,
// whatever the frames cost; the build comes after the steps done, and the steps still left then
// never run (nor on a later load, which asks for fresh ones).
TEST_F(SceneTest, PreparationRunsFixedStepsPerFrameUntilTheBuild) {
    std::vector<std::pair<int, int>> ran;  // (step, frame it ran in)
    int asked = 0;
    int frame = 0;
    world().SetScenePreparation(1, [&](eng::World&) {
        ++asked;
        std::vector<std::function<void()>> steps;
        for (int i = 0; i < 100; ++i) steps.emplace_back([&ran, &frame, i] { ran.emplace_back(i, frame); });
        return steps;
    });
    world().LoadScene(0);
    EXPECT_EQ(asked, 0) << "a scene loaded at once prepares nothing";
    world().LoadScene(1);
    world().LoadScene(0);
    EXPECT_EQ(asked, 0);

    auto op = world().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    for (frame = 0; frame < 5; ++frame) Tick();
    ASSERT_EQ(ran.size(), size_t{5} * eng::World::kPreparationStepsPerFrame);
    for (size_t i = 0; i < ran.size(); ++i) {
        EXPECT_EQ(ran[i].first, static_cast<int>(i));
        EXPECT_EQ(ran[i].second, static_cast<int>(i) / eng::World::kPreparationStepsPerFrame);
    }
    EXPECT_EQ(world().activeSceneIndex(), 0) << "preparing does not build";
    op->allowSceneActivation = true;
    Tick();
    const size_t atBuild = ran.size();
    EXPECT_EQ(world().activeSceneIndex(), 1);
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(ran.size(), atBuild) << "steps left at the build are dropped";
    EXPECT_EQ(world().preparationStepsRun(), atBuild);

    // The next load prepares afresh, from its first step; a cleared preparation is gone.
    world().LoadScene(0);
    ran.clear();
    world().LoadSceneAsync(1);
    TickFrames(3);
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.front().first, 0);
    EXPECT_EQ(asked, 2);
    world().SetScenePreparation(1, {});
    world().LoadScene(0);
    world().LoadSceneAsync(1);
    TickFrames(3);
    EXPECT_EQ(asked, 2);
}

// Prepared ahead of its load, a scene's steps run a frame at a time meanwhile; the load goes on
// from the next step, and building the scene at once ends the preparation.
TEST_F(SceneTest, PreparingAheadRunsMeanwhileAndTheLoadGoesOn) {
    std::vector<int> ran;
    int asked = 0;
    world().SetScenePreparation(1, [&](eng::World&) {
        ++asked;
        std::vector<std::function<void()>> steps;
        for (int i = 0; i < 20; ++i) steps.emplace_back([&ran, i] { ran.push_back(i); });
        return steps;
    });
    world().LoadScene(0);
    EXPECT_FALSE(world().PrepareScene(0)) << "scene 0 has nothing to prepare";
    ASSERT_TRUE(world().PrepareScene(1));
    TickFrames(3);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(world().activeSceneIndex(), 0);

    auto op = world().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    TickFrames(2);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(asked, 1) << "the load took over the steps left";
    op->allowSceneActivation = true;
    TickFrames(2);
    const size_t atBuild = ran.size();
    TickFrames(3);
    EXPECT_EQ(ran.size(), atBuild);

    world().LoadScene(0);
    ASSERT_TRUE(world().PrepareScene(1));
    world().LoadScene(1);  // built at once: what is left goes with it
    ran.clear();
    TickFrames(3);
    EXPECT_TRUE(ran.empty());
}

// A step that starts another load (moving the queue of loads) does not disturb the one preparing.
TEST_F(SceneTest, PreparationStepMayQueueAnotherLoad) {
    std::shared_ptr<eng::AsyncOperation> second;
    world().SetScenePreparation(1, [&](eng::World& w) {
        std::vector<std::function<void()>> steps;
        steps.emplace_back([&w, &second] {
            for (int i = 0; i < 8; ++i) second = w.LoadSceneAsync(0);  // grows the queue past its room
        });
        return steps;
    });
    world().LoadScene(0);
    auto op = world().LoadSceneAsync(1);
    TickFrames(3);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world().activeSceneIndex(), 1);
    TickFrames(30);
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(world().activeSceneIndex(), 0);
}

TEST_F(SceneTest, QuitIsRequestedNotImmediate) {
    EXPECT_FALSE(world().quitRequested());
    world().Quit();
    EXPECT_TRUE(world().quitRequested());
}

}  // namespace
