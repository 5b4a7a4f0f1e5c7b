/*
 * Checks the transform's rotation convention, parenting and child lookup against values worked out
 * by hand. Near and NearAngles absorb rounding in positions and angles. The tests build small
 * hierarchies in the test world, change a parent or a pose, and read the result back through the
 * child. Where two quaternions are compared, the absolute dot product is used, because q and -q
 * are the same rotation.
 */
#include <glm/gtc/epsilon.hpp>

#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

// Angles compared on the circle: 359.9999 and 0 are the same.
bool NearAngles(const glm::vec3& a, const glm::vec3& b, float eps = 1e-2f) {
    for (int i = 0; i < 3; ++i) {
        // For 359.9999 and 0, d is 359.9999 and 360 - d is 0.0001, so the shorter way round the
        // circle passes.
        float d = std::fmod(std::abs(a[i] - b[i]), 360.0f);
        if (std::min(d, 360.0f - d) > eps) return false;
    }
    return true;
}

class TransformTest : public TestWorld {};

TEST_F(TransformTest, EulerAnglesRoundTripInZeroTo360) {
    const glm::vec3 cases[] = {{0, 0, 0}, {180, 0, 0}, {0, 90, 0}, {0, 0, 330}, {30, 45, 60}, {-30, 0, 0},
                               {10, 200, 350}, {89, 10, 0}};
    // Only the rotation has to survive the round trip, not the triple: an input of -30 must come
    // back inside 0 to 360, so it cannot return unchanged.
    for (const auto& c : cases) {
        const glm::vec3 back = eng::Transform::ToEuler(eng::Transform::FromEuler(c));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // The same rotation, whichever triple represents it.
        const glm::quat q1 = eng::Transform::FromEuler(c), q2 = eng::Transform::FromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << c.x << "," << c.y << "," << c.z;
    }
    EXPECT_TRUE(NearAngles(eng::Transform::ToEuler(eng::Transform::FromEuler({-30, 0, 0})), {330, 0, 0}));
    EXPECT_TRUE(NearAngles(eng::Transform::ToEuler(eng::Transform::FromEuler({0, 0, 330})), {0, 0, 330}));
}

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
    // z by 90 first turns x into y, which the y turn then leaves alone; the other order would
    // send x to -z.
    const glm::quat q = eng::Transform::FromEuler({0, 90, 90});
    EXPECT_TRUE(Near(q * glm::vec3(1, 0, 0), {0, 1, 0}));
    // The z turn takes y to -x, and the y turn then takes -x to +z.
    EXPECT_TRUE(Near(q * glm::vec3(0, 1, 0), {0, 0, 1}));
}

TEST_F(TransformTest, ChildFollowsParentAndReparentingKeepsWorldPlacement) {
    auto* parent = world().CreateObject("p");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    auto* child = world().CreateObject("c", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    // Scaled by 2, turned 90 degrees about y: local +x maps to world -z.
    EXPECT_TRUE(Near(child->transform().position(), {10, 0, -2}));

    const glm::vec3 before = child->transform().position();
    const glm::quat rot = child->transform().rotation();
    child->SetParent(nullptr, true);
    EXPECT_TRUE(Near(child->transform().position(), before));
    EXPECT_NEAR(std::abs(glm::dot(child->transform().rotation(), rot)), 1.0f, 1e-5f);
    // The parent's scale of 2 moves into the child's own scale of 1 on detaching; otherwise the
    // child would shrink to half its size.
    EXPECT_TRUE(Near(child->transform().localScale(), {2, 2, 2}));

    auto* other = world().CreateObject("o");
    other->transform().SetPosition({0, 5, 0});
    child->SetParent(other, true);
    EXPECT_TRUE(Near(child->transform().position(), before));
    // The new parent has no turn or scale, so the local position is a plain difference: (10, 0,
    // -2) less (0, 5, 0) is (10, -5, -2).
    EXPECT_TRUE(Near(child->transform().localPosition(), before - glm::vec3(0, 5, 0)));

    child->SetParent(parent, false);  // keeps local values instead
    EXPECT_TRUE(Near(child->transform().localPosition(), before - glm::vec3(0, 5, 0)));
}

TEST_F(TransformTest, StampChangesWhenAnAncestorMoves) {
    auto* parent = world().CreateObject("p");
    auto* child = world().CreateObject("c", parent);
    // Compare stamps only for equality. Here the child itself is not written, yet its stamp must
    // differ once the parent has moved.
    const auto s0 = child->transform().hierarchyStamp();
    parent->transform().SetPosition({1, 0, 0});
    EXPECT_NE(child->transform().hierarchyStamp(), s0);
}

TEST_F(TransformTest, FindChildrenByNameAndPath) {
    auto* root = world().CreateObject("root");
    auto* a = world().CreateObject("a", root);
    auto* b = world().CreateObject("b", a);
    EXPECT_EQ(root->Find("a"), a);
    EXPECT_EQ(root->Find("a/b"), b);
    // Find follows the path from direct children, so a grandchild needs "a/b" or FindDeep.
    EXPECT_EQ(root->Find("b"), nullptr);
    EXPECT_EQ(root->FindDeep("b"), b);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "out of range"));
}

TEST_F(TransformTest, ParentingIntoOwnDescendantIsRefused) {
    auto* a = world().CreateObject("a");
    auto* b = world().CreateObject("b", a);
    // Accepting this would close a loop of parents, and any walk up to the root would never end.
    // Both links stay as they were.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivates) {
    struct Flag : eng::Component {
        bool on = false;
        void OnEnable() override { on = true; }
        void OnDisable() override { on = false; }
    };
    auto* off = world().CreateObject("off");
    off->SetActive(false);
    auto* obj = world().CreateObject("obj");
    auto* f = obj->AddComponent<Flag>();
    EXPECT_TRUE(f->on);
    obj->SetParent(off);
    EXPECT_FALSE(obj->activeInHierarchy());
    EXPECT_FALSE(f->on);
    // Its own active flag was not touched by the move, so leaving the inactive parent is enough to
    // enable it again.
    obj->SetParent(nullptr);
    EXPECT_TRUE(f->on);
}

}  // namespace
