/*
 * Checks raycasts and sphere overlaps against box colliders without running a simulation step.
 * Most tests build the same three-box stack and vary the ray, sphere, mask or collider state; the
 * last makes its own world to cover a component that exists before the physics system. Expected
 * numbers come from the stack's geometry: boxes 1 high at y = 0, 2 and 4 have their tops at 0.5,
 * 2.5 and 4.5.
 */
#include "tests/engine/physics/physics_fixture.h"

namespace {

using capytest::PhysicsTest;

class QueryTest : public PhysicsTest {
protected:
    // Three static boxes stacked along y at 0, 2 and 4, on layers 0, 1 and 2.
    void SetUpStack() {
        for (int i = 0; i < 3; ++i) {
            static const char* const names[] = {"low", "mid", "top"};
            auto* go = world().CreateObject(names[i]);
            go->transform().SetPosition({0, 2.0f * i, 0});
            go->layer = i;
            boxes[i] = go->AddComponent<eng::BoxCollider>();
        }
    }
    eng::BoxCollider* boxes[3] = {};
};

TEST_F(QueryTest, RaycastReturnsTheNearestColliderOfTheMask) {
    SetUpStack();
    struct Case {
        uint32_t mask;
        int expected;  // -1: no hit
    };
    // A mask bit stands for a layer, and layer equals index here: 0b011 leaves out layer 2, so the
    // ray passes through the top box and hits box 1.
    const Case cases[] = {{eng::Layers::kEverything, 2}, {0b011, 1}, {0b001, 0}, {0b000, -1}};
    for (const Case& c : cases) {
        eng::RaycastHit hit;
        // The direction has length 3 on purpose: the distance must still come back in world units,
        // 10 - 4.5 = 5.5 for the top box.
        const bool got = physics.Raycast({0, 10, 0}, {0, -3, 0}, 100, hit, c.mask);
        ASSERT_EQ(got, c.expected >= 0) << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider, boxes[c.expected]);
        EXPECT_EQ(hit.gameObject, boxes[c.expected]->gameObject());
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_NEAR(hit.point.y, 2.0f * c.expected + 0.5f, 1e-3f);
        EXPECT_NEAR(hit.distance, 10.0f - hit.point.y, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    eng::RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 5.4f, hit));  // stops short of the top box
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 1, 0}, 100, hit));    // points away
    // The layer is read when the query runs.
    boxes[2]->gameObject()->layer = 5;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, ~(1u << 5)));
    EXPECT_EQ(hit.collider, boxes[1]);
}

TEST_F(QueryTest, OverlapSphereFindsTouchedCollidersOfTheMask) {
    SetUpStack();
    struct Case {
        glm::vec3 center;
        float radius;
        uint32_t mask;
        int count;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0.49f, eng::Layers::kEverything, 0},  // in the gap between boxes 0 and 1
        {{0, 1, 0}, 0.51f, eng::Layers::kEverything, 2},
        {{0, 1, 0}, 0.51f, 0b010, 1},
        {{0, 2, 0}, 0.1f, eng::Layers::kEverything, 1},   // inside box 1
        {{1.0f, 2.0f, 0}, 0.49f, eng::Layers::kEverything, 0},  // beside box 1 on x
        {{0.9f, 2.9f, 0}, 0.6f, eng::Layers::kEverything, 1},   // near a corner: 0.566 away
        {{0, 2, 0}, 10.0f, 0b101, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(physics.OverlapSphere(c.center, c.radius, c.mask).size()), c.count)
            << c.center.x << "," << c.center.y << " r " << c.radius;
    }
    eng::Collider* out[2];
    // The sphere touches all three boxes, but the count stops at the capacity of 2.
    EXPECT_EQ(physics.OverlapSphereNonAlloc({0, 2, 0}, 10.0f, out, 2), 2);
    // Rotated boxes are tested in their own frame: a 45-degree turn brings the corner out to 0.707.
    boxes[1]->transform().SetEulerAngles({0, 0, 45});
    // No step runs here to pick up the new rotation, so it is synced by hand before the query.
    physics.SyncTransforms();
    // The probe at x = 0.65 lies inside the turned corner at 0.707 but 0.15 outside the unturned
    // face at 0.5.
    EXPECT_EQ(physics.OverlapSphere({0.65f, 2.0f, 0}, 0.01f, 0b010).size(), 1u);
    boxes[1]->transform().SetEulerAngles({0, 0, 0});
    physics.SyncTransforms();
    EXPECT_TRUE(physics.OverlapSphere({0.65f, 2.0f, 0}, 0.01f, 0b010).empty());
}

TEST_F(QueryTest, DisabledAndOffsetCollidersAndSystemsAddedLate) {
    SetUpStack();
    boxes[2]->SetEnabled(false);
    eng::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, boxes[1]);
    boxes[2]->SetEnabled(true);
    boxes[2]->SetCenter({0, 1, 0});  // now spans 4.5 .. 5.5
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    EXPECT_EQ(hit.collider, boxes[2]);
    // The sphere spans 4.1 to 4.3, inside the box's old place of 3.5 to 4.5, so a stale shape
    // would be found.
    EXPECT_EQ(physics.OverlapSphere({0, 4.2f, 0}, 0.1f).size(), 0u);
}

TEST(PhysicsLateSystem, ComponentsEnabledBeforeTheSystemJoinIt) {
    eng::World world;
    // The fixture adds physics in its constructor, so this order of creation needs a world of its
    // own.
    auto* go = world.CreateObject("early");
    go->AddComponent<eng::BoxCollider>();
    auto& physics = world.AddSystem<eng::PhysicsWorld>();
    EXPECT_EQ(physics.bodyCount(), 1);
    EXPECT_EQ(eng::PhysicsWorld::Current(), &physics);
    eng::RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
}

}  // namespace
