/*
 * Checks when a world calls its components' hooks and when destroyed objects disappear. Recorders
 * append their id and the hook's name to a Journal that the test also holds, so the order of calls
 * can be compared as a list of strings even after a component is gone. Creation, activation and
 * immediate destruction write their lines during the call itself, while Start, Update and deferred
 * destruction need a Tick. Which side of a Tick a check stands on therefore matters. Ref handles
 * tell whether an object or component still exists.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

// Records every lifecycle moment into a shared journal.
struct Journal {
    // Kept in call order across all Recorders that share the journal, so calls to different
    // components can be compared too.
    std::vector<std::string> lines;
};

class Recorder : public eng::Component {
public:
    Recorder(std::shared_ptr<Journal> j, std::string id) : j_(j), id_(std::move(id)) {}
    void Awake() override { j_->lines.push_back(id_ + ".Awake"); }
    void OnEnable() override { j_->lines.push_back(id_ + ".OnEnable"); }
    void Start() override { j_->lines.push_back(id_ + ".Start"); }
    void Update() override { j_->lines.push_back(id_ + ".Update"); }
    void OnDisable() override { j_->lines.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { j_->lines.push_back(id_ + ".OnDestroy"); }

private:
    // Shared ownership keeps the journal valid for as long as a Recorder lives, even if that is
    // longer than the test's own pointer.
    std::shared_ptr<Journal> j_;
    std::string id_;
};

class LifecycleTest : public TestWorld {};

TEST_F(LifecycleTest, CreationEnablingStartAndUpdateComeInOrder) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    auto* go = world().CreateObject("a");
    go->AddComponent<Recorder>(jp, "a");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Tick();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
    Tick();
    EXPECT_EQ(j.lines.back(), "a.Update");
    // Four lines from creation and the first frame plus one Update: Start is not called a second
    // time.
    EXPECT_EQ(j.lines.size(), 5u);
}

TEST_F(LifecycleTest, BuildScopeDefersCreationUntilWiringIsDone) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    eng::GameObject* go;
    {
        eng::BuildScope scope(world());
        go = world().CreateObject("a");
        go->AddComponent<Recorder>(jp, "first");
        go->AddComponent<Recorder>(jp, "second");
        EXPECT_TRUE(j.lines.empty());
    }
    // Leaving the scope finishes one component before beginning the next; the Awake calls are not
    // all run first.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWaitsForFirstActivation) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    auto* parent = world().CreateObject("parent");
    // Only the parent is switched off. The child's own flag is untouched, yet activeInHierarchy is
    // false for it and even Awake is held back.
    parent->SetActive(false);
    auto* child = world().CreateObject("child", parent);
    child->AddComponent<Recorder>(jp, "c");
    TickFrames(3);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    Tick();
    // Activation runs Awake and OnEnable at once, but Start waits for the next frame and so lands
    // at index 2.
    EXPECT_EQ(j.lines.at(2), "c.Start");
    parent->SetActive(false);
    EXPECT_EQ(j.lines.back(), "c.OnDisable");
    parent->SetActive(true);
    EXPECT_EQ(j.lines.back(), "c.OnEnable");  // Awake and Start are not repeated
    Tick();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "c.Start"), 1);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "c.Awake"), 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    eng::Component* c;
    {
        // Without the scope, AddComponent would run OnEnable before SetEnabled(false) could be
        // called, and the journal would hold an extra line.
        eng::BuildScope scope(world());
        c = world().CreateObject("a")->AddComponent<Recorder>(jp, "a");
        c->SetEnabled(false);
    }
    TickFrames(2);
    // Awake depends on the object being active, not on the component being enabled, so it runs
    // here while OnEnable and Start wait.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake"}));
    c->SetEnabled(true);
    Tick();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringFrameStartsNextFrame) {
    struct Spawner : eng::Component {
        std::shared_ptr<Journal> j;
        bool spawned = false;
        explicit Spawner(std::shared_ptr<Journal> jj) : j(std::move(jj)) {}
        void Update() override {
            // Without this guard the second frame would create another object, whose lines would
            // break the exact comparison at the end.
            if (spawned) return;
            spawned = true;
            world().CreateObject("late")->AddComponent<Recorder>(j, "late");
        }
    };
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    world().CreateObject("s")->AddComponent<Spawner>(jp);
    Tick();
    // The new component gets Awake and OnEnable in the middle of the frame, but neither Start nor
    // Update from the frame that created it.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Tick();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrder) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    for (const char* id : {"x", "y", "z"}) world().CreateObject(id)->AddComponent<Recorder>(jp, id);
    Tick();
    // Drops the creation lines and the first frame's Start calls, leaving one frame of plain
    // updates to compare.
    j.lines.clear();
    Tick();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"x.Update", "y.Update", "z.Update"}));
}

TEST_F(LifecycleTest, DeferredDestroyHappensAtFrameEndImmediateAtOnce) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    auto* a = world().CreateObject("a");
    a->AddComponent<Recorder>(jp, "a");
    auto* b = world().CreateObject("b");
    b->AddComponent<Recorder>(jp, "b");
    // Taken before the destroy calls, since the raw pointers a and b cannot tell whether their
    // targets still exist.
    eng::Ref<eng::GameObject> ra(a), rb(b);
    Tick();

    world().Destroy(a);
    EXPECT_TRUE(ra);  // still there until the frame ends
    world().DestroyImmediate(b);
    EXPECT_FALSE(rb);
    EXPECT_EQ(j.lines.back(), "b.OnDestroy");
    Tick();
    EXPECT_FALSE(ra);
    // a destroyed at the end of this frame: it still got this frame's Update.
    const std::vector<std::string> tail(j.lines.end() - 3, j.lines.end());
    // The last three lines are enough because b wrote its own during DestroyImmediate, before this
    // Tick.
    EXPECT_EQ(tail, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyAfterDelayCountsGameTime) {
    auto* a = world().CreateObject("a");
    eng::Ref<eng::GameObject> ra(a);
    world().Destroy(a, 0.5f);
    // Steps of 0.05 s stop at about 0.45 s, short of the delay. The two frames that follow reach
    // about 0.55 s, so rounding near 0.5 does not decide the result.
    TickSeconds(0.45, 0.05f);
    EXPECT_TRUE(ra);
    TickFrames(2, 0.05f);
    EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndTheirComponents) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    auto* p = world().CreateObject("p");
    auto* c = world().CreateObject("c", p);
    auto* rec = c->AddComponent<Recorder>(jp, "c");
    eng::Ref<eng::GameObject> rc(c);
    eng::Ref<Recorder> rrec(rec);
    world().DestroyImmediate(p);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rrec);
    EXPECT_EQ(j.lines.back(), "c.OnDestroy");
    // The destroyed parent also leaves the world's list of root objects, where it was the only
    // entry.
    EXPECT_TRUE(world().roots().empty());
}

TEST_F(LifecycleTest, RefReadsAbsentEverywhereAfterDestroy) {
    auto jp = std::make_shared<Journal>();
    auto* a = world().CreateObject("a");
    auto* rec = a->AddComponent<Recorder>(jp, "a");
    eng::Ref<eng::Component> asBase(rec);
    eng::Ref<Recorder> asSelf(rec);
    // Converts a handle to the derived type into one to its base. The two compare equal because
    // they refer to the same component, and both must read absent after it is destroyed.
    eng::Ref<eng::Component> copy = asSelf;
    EXPECT_TRUE(asBase == copy);
    world().DestroyImmediate(rec);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(asSelf == nullptr);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(eng::Ref<eng::GameObject>(a));  // the object itself lives on
}

TEST_F(LifecycleTest, ComponentDestroyedDuringUpdateWalkIsSkipped) {
    struct Killer : eng::Component {
        eng::Component* victim = nullptr;
        void Update() override {
            if (victim) world().DestroyImmediate(victim);
            // Cleared so that a later frame does not destroy the same component again.
            victim = nullptr;
        }
    };
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    // The killer must be created before the victim: updates run in creation order, so the victim's
    // turn in the same frame is still to come when it is destroyed. The missing v.Update below
    // proves that it was skipped.
    auto* killer = world().CreateObject("k")->AddComponent<Killer>();
    auto* victim = world().CreateObject("v")->AddComponent<Recorder>(jp, "v");
    Tick();
    j.lines.clear();
    killer->victim = victim;
    Tick();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"v.OnDisable", "v.OnDestroy"}));
}

TEST_F(LifecycleTest, FindObjectsOfTypeSeesActiveObjectsOfLoadedScenes) {
    auto jp = std::make_shared<Journal>();
    world().CreateObject("a")->AddComponent<Recorder>(jp, "a");
    auto* off = world().CreateObject("b");
    off->AddComponent<Recorder>(jp, "b");
    off->SetActive(false);
    // By default, components on inactive objects are left out; passing true includes them.
    EXPECT_EQ(world().FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(world().FindObjectOfType<Recorder>()->gameObject()->name, "a");
}

TEST_F(LifecycleTest, TemplatesAreCopiedAtAPlaceUnderAParent) {
    auto jp = std::make_shared<Journal>();
    Journal& j = *jp;
    // Capturing jp by value lets the registered function keep the journal alive until it is
    // unregistered.
    eng::Templates::Register("Test/Thing", [jp](eng::World& w) {
        auto* root = w.CreateObject("Thing");
        auto* face = w.CreateObject("Face", root);
        face->transform().SetLocalPosition({0, 1, 0});
        root->AddComponent<Recorder>(jp, "thing");
        EXPECT_TRUE(jp->lines.empty());  // creation waits until the copy is placed
        return root;
    });
    auto* parent = world().CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    // The position is in world space. With the parent at x = 10, the copy's local x becomes 1 - 10
    // = -9, and Face, one unit above the root, ends up at y = 2 + 1 = 3.
    auto* copy = eng::Instantiate("Test/Thing", {1, 2, 3}, glm::quat(1, 0, 0, 0), parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_NEAR(copy->transform().position().x, 1.0f, 1e-5);
    EXPECT_NEAR(copy->transform().localPosition().x, -9.0f, 1e-5);
    EXPECT_NEAR(copy->Find("Face")->transform().position().y, 3.0f, 1e-5);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"thing.Awake", "thing.OnEnable"}));
    EXPECT_EQ(eng::Instantiate("Test/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Test/Missing"));
    // Registration is not tied to this test's world, so the entry is removed by hand.
    eng::Templates::Unregister("Test/Thing");
}

}  // namespace
