// The cached world matrix against one built from scratch, after each kind of change a cache can
// miss: the object itself, an ancestor written after the child was read, re-parenting, scale,
// an inactive branch, destroying the parent, and poses written by the physics step.
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/test_world.h"

namespace {

// Local to world through every ancestor, computed afresh.
glm::mat4 FromScratch(const eng::Transform& t) {
    // The scale applies first, then the rotation, then the translation. Another order would give a
    // different matrix and make a correct cache look wrong.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    const eng::Transform* p = t.parent();
    // Reads local values only, at each level up to the root, so a stale cached world matrix cannot
    // leak into the expected result.
    return p ? FromScratch(*p) * local : local;
}

::testing::AssertionResult SameMatrix(const glm::mat4& a, const glm::mat4& b) {
    // Stops at the first element that differs by more than 1e-5 and names it. glm stores columns
    // first, so c is the column and r the row.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-5f)
                return ::testing::AssertionFailure() << "element [" << c << "][" << r << "]: " << a[c][r] << " vs "
                                                     << b[c][r];
    return ::testing::AssertionSuccess();
}

class TransformCacheTest : public capytest::TestWorld {
  protected:
    // Builds root, mid and leaf as a chain, with other standing apart as a second parent. The
    // quarter turn on mid makes a mistake in rotation visible: leaf's local (2, 0, 0) becomes (0,
    // 0, -2), which added to mid's (1, 3, 3) puts it at (1, 3, 1).
    void SetUp() override {
        root = world().CreateObject("root");
        mid = world().CreateObject("mid", root);
        leaf = world().CreateObject("leaf", mid);
        other = world().CreateObject("other");
        root->transform().SetPosition({1, 2, 3});
        mid->transform().SetLocalPosition({0, 1, 0});
        mid->transform().SetLocalEulerAngles({0, 90, 0});
        leaf->transform().SetLocalPosition({2, 0, 0});
        other->transform().SetPosition({-5, 0, 0});
        other->transform().SetLocalScale({2, 2, 2});
    }
    eng::GameObject *root = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
};

TEST_F(TransformCacheTest, TheMatrixFollowsEveryChangeAfterItWasRead) {
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes build on one another and their order matters. Leaf has to be under other before
    // it can return to mid, and it has to be back under mid for the move of mid to reach it. The
    // uneven scale on root can shear what lies below, which a position alone would not show, so
    // whole matrices are compared.
    const Change changes[] = {
        {"the object moves", [&] { leaf->transform().SetLocalPosition({3, 1, 0}); }},
        {"the grandparent moves", [&] { root->transform().SetPosition({4, 0, -2}); }},
        {"the parent turns", [&] { mid->transform().SetLocalEulerAngles({30, 0, 10}); }},
        {"the grandparent scales", [&] { root->transform().SetLocalScale({1, 3, 0.5f}); }},
        {"re-parented keeping its place", [&] { leaf->SetParent(other, true); }},
        {"re-parented keeping its local pose", [&] { leaf->SetParent(mid, false); }},
        {"a new parent moves", [&] { mid->transform().SetPosition({7, 7, 7}); }},
        {"moved while its branch is inactive",
         [&] {
             root->SetActive(false);
             root->transform().SetPosition({0, -3, 1});
         }},
        {"the parent is destroyed", [&] { world().DestroyImmediate(root); }},
    };
    for (const Change& c : changes) {
        // Puts the name of the change in a failure message, as all of them share the same checks.
        SCOPED_TRACE(c.name);
        (void)leaf->transform().localToWorldMatrix();  // read (and cache) before the change
        (void)mid->transform().localToWorldMatrix();
        // With both matrices already cached, a change that fails to invalidate one of them leaves
        // the old value for the checks below.
        c.apply();
        EXPECT_TRUE(SameMatrix(leaf->transform().localToWorldMatrix(), FromScratch(leaf->transform())));
        EXPECT_TRUE(SameMatrix(mid->transform().localToWorldMatrix(), FromScratch(mid->transform())));
        // The matrix and the point path agree on where the object is.
        const glm::vec3 viaMatrix = glm::vec3(leaf->transform().localToWorldMatrix() * glm::vec4(0, 0, 0, 1));
        // The matrix applied to the local origin must give position(), which guards against the
        // two being refreshed separately.
        EXPECT_LT(glm::length(viaMatrix - leaf->transform().position()), 1e-4f);
    }
}

TEST_F(TransformCacheTest, PosesWrittenByThePhysicsStepReachTheMatrix) {
    world().AddSystem<eng::PhysicsWorld>(world());
    eng::GameObject* box = world().CreateObject("box");
    box->transform().SetPosition({0, 5, 0});
    box->AddComponent<eng::BoxCollider>()->SetSize(glm::vec3(1.0f));
    box->AddComponent<eng::Rigidbody>();
    eng::GameObject* child = world().CreateObject("face", box);
    child->transform().SetLocalPosition({0, 0.5f, 0});
    // Caches the child's matrix before the simulation runs. The child is not written after this;
    // only its parent is moved, by the physics step.
    const glm::mat4 before = child->transform().localToWorldMatrix();
    TickFrames(30);
    EXPECT_LT(box->transform().position().y, 4.5f) << "the box should have fallen";
    EXPECT_TRUE(SameMatrix(child->transform().localToWorldMatrix(), FromScratch(child->transform())));
    // Needed beside the check above, which would also pass if nothing had moved at all.
    EXPECT_FALSE(SameMatrix(child->transform().localToWorldMatrix(), before));
}

}  // namespace
