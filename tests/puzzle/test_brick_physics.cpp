// Tile physics on real Bullet bodies: extra gravity, speed caps, the rotation freeze, sleeping
// with the 0.1 probe, waking on impact (not by a tile settling from its own wake push), and
// ForceWakeUp.
#include <glm/geometric.hpp>

#include "engine/physics/physics_world.h"
#include "puzzle/brick_physics.h"
#include "tests/support/test_world.h"

namespace {

class BrickPhysicsTest : public capytest::TestWorld {
  protected:
    BrickPhysicsTest() {
        physics = &world().AddSystem<eng::PhysicsWorld>();
        eng::GameObject* floor = world().CreateObject("Floor");
        floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<eng::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
    }
    // A tile 1 x 0.3 x 1 with a body and tile physics; `setup` may change the fields before creation.
    capy::BrickPhysics* MakeTile(glm::vec3 at, const std::function<void(capy::BrickPhysics&)>& setup = {}) {
        eng::BuildScope scope(world());
        eng::GameObject* o = world().CreateObject("Tile");
        o->transform().SetPosition(at);
        o->AddComponent<eng::BoxCollider>()->SetSize({1.0f, 0.3f, 1.0f});
        o->AddComponent<eng::Rigidbody>();
        auto* p = o->AddComponent<capy::BrickPhysics>();
        if (setup) setup(*p);
        return p;
    }
    // Resting on the floor, with the engine's own sleeping switched off, so only the component's
    // sleep check can put it to sleep.
    capy::BrickPhysics* MakeRestingTile(glm::vec3 at = {0.0f, 0.15f, 0.0f}) {
        capy::BrickPhysics* p = MakeTile(at);
        p->body()->SetSleepThreshold(0.0f);
        return p;
    }
    static float Down(const capy::BrickPhysics* p) { return -p->body()->velocity().y; }
    static float Sideways(const capy::BrickPhysics* p) {
        const glm::vec3 v = p->body()->velocity();
        return glm::length(glm::vec2(v.x, v.z));
    }

    eng::PhysicsWorld* physics = nullptr;
    static constexpr float kStep = 0.02f;
};

TEST_F(BrickPhysicsTest, SetUpFollowsTheFields) {
    capy::BrickPhysics* p = MakeTile({0.0f, 5.0f, 0.0f});
    eng::Rigidbody* rb = p->body();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->useGravity());
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FLOAT_EQ(rb->drag(), 0.3f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.8f);
    EXPECT_TRUE(rb->interpolate());
    EXPECT_FLOAT_EQ(rb->sleepThreshold(), 0.005f);
    EXPECT_EQ(rb->constraints(), eng::RigidbodyConstraints::None);
    EXPECT_FALSE(p->isRotationLocked());
    EXPECT_FALSE(p->canCheckSleep());
    TickSeconds(0.52);
    EXPECT_TRUE(p->canCheckSleep());

    // Without physics: kinematic, no gravity, rotation frozen for 0.5 s.
    capy::BrickPhysics* q =
        MakeTile({3.0f, 5.0f, 0.0f}, [](capy::BrickPhysics& b) { b.startWithPhysics = false; });
    EXPECT_TRUE(q->body()->isKinematic());
    EXPECT_FALSE(q->body()->useGravity());
    EXPECT_EQ(q->body()->constraints() & eng::RigidbodyConstraints::FreezeRotation,
              eng::RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(q->isRotationLocked());
    TickSeconds(0.45);
    EXPECT_TRUE(q->isRotationLocked());
    TickSeconds(0.1);
    EXPECT_FALSE(q->isRotationLocked());
    EXPECT_EQ(q->body()->constraints(), eng::RigidbodyConstraints::None);
    EXPECT_TRUE(q->canCheckSleep());
    const glm::vec3 at = q->transform().position();
    TickSeconds(0.5);
    EXPECT_EQ(q->transform().position(), at);  // no per-step rule moves a kinematic tile
}

TEST_F(BrickPhysicsTest, AFallingTileAcceleratesAtFourTimesGravityAndIsCappedAt20) {
    capy::BrickPhysics* p = MakeTile({0.0f, 500.0f, 0.0f});
    Tick(kStep);  // the component's first step comes after its first-active call
    const float start = Down(p);
    Tick(0.1f);  // five steps
    // 4 g over 0.1 s, less a little linear damping.
    EXPECT_NEAR(Down(p) - start, 4.0f * 9.81f * 0.1f, 0.1f);

    float fastest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Tick(kStep);
        fastest = std::max(fastest, Down(p));
    }
    // The cap is applied before each step; the step itself adds at most one step of 4 g.
    const float oneStep = 4.0f * 9.81f * kStep;
    EXPECT_GE(fastest, 20.0f);
    EXPECT_LE(fastest, 20.0f + oneStep + 1e-3f);
    EXPECT_NEAR(Down(p), 20.0f, oneStep + 1e-3f);  // held there, not still accelerating
}

TEST_F(BrickPhysicsTest, SidewaysSpeedIsCappedAt10AndUpwardSpeedIsNot) {
    capy::BrickPhysics* side = MakeTile({0.0f, 300.0f, 0.0f});
    capy::BrickPhysics* up = MakeTile({5.0f, 300.0f, 0.0f});
    Tick(kStep);
    side->body()->SetVelocity({30.0f, 0.0f, -40.0f});
    up->body()->SetVelocity({0.0f, 30.0f, 0.0f});
    Tick(kStep);
    EXPECT_LE(Sideways(side), 10.0f + 1e-4f);
    EXPECT_GT(Sideways(side), 9.9f);
    const glm::vec3 v = side->body()->velocity();
    EXPECT_NEAR(v.x / v.z, 30.0f / -40.0f, 1e-4f);  // scaled down, direction kept
    EXPECT_GT(up->body()->velocity().y, 28.0f);     // 30 less one step of 4 g and damping
}

TEST_F(BrickPhysicsTest, AStillTileSleepsFromHalfASecondOnlyWhenNothingElseTouchesItsCentre) {
    capy::BrickPhysics* alone = MakeRestingTile({0.0f, 0.15f, 0.0f});
    capy::BrickPhysics* crowded = MakeRestingTile({4.0f, 0.15f, 0.0f});
    // A trigger right at the crowded tile's centre: it collides with nothing but the probe sees it.
    eng::GameObject* marker = world().CreateObject("Marker");
    marker->transform().SetPosition({4.0f, 0.15f, 0.0f});
    marker->AddComponent<eng::BoxCollider>()->SetSize({0.05f, 0.05f, 0.05f});
    marker->GetComponent<eng::BoxCollider>()->SetTrigger(true);

    TickSeconds(0.45);
    EXPECT_FALSE(alone->body()->IsSleeping());
    TickSeconds(0.1);
    EXPECT_TRUE(alone->body()->IsSleeping());
    TickSeconds(1.0);
    EXPECT_FALSE(crowded->body()->IsSleeping());
}

TEST_F(BrickPhysicsTest, ASleepingTileWakesOnlyOnAnImpactAbove0Point1WithASmallPush) {
    capy::BrickPhysics* p = MakeRestingTile();
    TickSeconds(0.6);
    ASSERT_TRUE(p->body()->IsSleeping());

    eng::Collision gentle;
    gentle.relativeVelocity = {0.0f, -0.1f, 0.0f};
    p->OnCollisionEnter(gentle);
    p->OnCollisionStay(gentle);
    EXPECT_TRUE(p->body()->IsSleeping());

    eng::Collision hit;
    hit.relativeVelocity = {0.08f, -0.08f, 0.0f};  // 0.113
    p->OnCollisionStay(hit);
    EXPECT_FALSE(p->body()->IsSleeping());
    const float push = glm::length(p->body()->velocity());
    EXPECT_GT(push, 0.0f);
    EXPECT_LE(push, 0.1f + 1e-5f);  // an impulse inside the unit ball times 0.1 on 1 kg
}

TEST_F(BrickPhysicsTest, ATileSettlingFromItsWakePushWakesNoSleeperForTwoSecondsOrUntilItSleeps) {
    capy::BrickPhysics* kept = MakeRestingTile({0.0f, 0.15f, 0.0f});     // kept awake after its push
    capy::BrickPhysics* settles = MakeRestingTile({0.0f, 0.15f, 4.0f});  // sleeps again
    capy::BrickPhysics* first = MakeRestingTile({4.0f, 0.15f, 0.0f});
    capy::BrickPhysics* second = MakeRestingTile({4.0f, 0.15f, 4.0f});
    capy::BrickPhysics* fresh = MakeTile({8.0f, 0.15f, 0.0f});
    TickSeconds(0.6);
    for (capy::BrickPhysics* p : {kept, settles, first, second}) ASSERT_TRUE(p->body()->IsSleeping());
    auto from = [](capy::BrickPhysics* other) {
        eng::Collision c;
        c.gameObject = other->gameObject();
        c.relativeVelocity = {0.0f, -0.15f, 0.0f};
        return c;
    };
    kept->OnCollisionStay(from(fresh));
    settles->OnCollisionStay(from(fresh));
    ASSERT_FALSE(kept->body()->IsSleeping());
    ASSERT_FALSE(settles->body()->IsSleeping());
    kept->sleepThreshold = 0.0f;

    first->OnCollisionEnter(from(kept));
    first->OnCollisionStay(from(kept));
    second->OnCollisionStay(from(settles));
    EXPECT_TRUE(first->body()->IsSleeping());
    EXPECT_TRUE(second->body()->IsSleeping());

    TickSeconds(1.0);  // the push dies away on the floor and the tile sleeps again
    ASSERT_TRUE(settles->body()->IsSleeping());
    second->OnCollisionStay(from(settles));
    EXPECT_FALSE(second->body()->IsSleeping());

    TickSeconds(0.9);
    first->OnCollisionStay(from(kept));
    EXPECT_TRUE(first->body()->IsSleeping());
    TickSeconds(0.2);
    ASSERT_FALSE(kept->body()->IsSleeping());
    first->OnCollisionStay(from(kept));
    EXPECT_FALSE(first->body()->IsSleeping());
}

TEST_F(BrickPhysicsTest, ForceWakeUpHoldsOffSleepFor0Point1SecondsThenRestoresTheThreshold) {
    capy::BrickPhysics* p = MakeRestingTile();
    TickSeconds(0.6);
    ASSERT_TRUE(p->body()->IsSleeping());
    p->body()->WakeUp();
    p->ForceWakeUp();
    TickSeconds(0.05);
    p->ForceWakeUp();  // again inside the window: extends it, the threshold to restore stays 0.005
    EXPECT_FLOAT_EQ(p->sleepThreshold, 0.0f);
    TickSeconds(0.08);
    EXPECT_FALSE(p->body()->IsSleeping());
    TickSeconds(0.05);
    EXPECT_FLOAT_EQ(p->sleepThreshold, 0.005f);
    TickSeconds(0.05);
    EXPECT_TRUE(p->body()->IsSleeping());
}

TEST_F(BrickPhysicsTest, WithoutARigidBodyTheComponentDoesNothing) {
    eng::GameObject* o = world().CreateObject("Bare");
    o->AddComponent<eng::BoxCollider>();
    auto* p = o->AddComponent<capy::BrickPhysics>();
    Tick();
    EXPECT_EQ(p->body(), nullptr);
    p->SetKinematic(true);
    p->WakeUp();
    p->ForceWakeUp();
    p->LockRotation();
    EXPECT_FLOAT_EQ(p->sleepThreshold, 0.005f);
    TickSeconds(1.0);
    EXPECT_EQ(o->transform().position(), glm::vec3(0.0f));
    EXPECT_FALSE(p->canCheckSleep());
}

TEST_F(BrickPhysicsTest, SetKinematicSwitchesTheBodyAndPausesTheRules) {
    capy::BrickPhysics* p = MakeTile({0.0f, 50.0f, 0.0f});
    Tick(kStep);
    p->SetKinematic(true);
    const glm::vec3 at = p->transform().position();
    TickSeconds(0.5);
    EXPECT_EQ(p->transform().position(), at);
    // Made dynamic while perfectly still, the tile would be put to sleep in mid-air at the next
    // step; the clear tool therefore holds off the sleep check while gravity gets it moving.
    p->SetKinematic(false);
    p->ForceWakeUp();
    TickSeconds(0.2);
    EXPECT_FALSE(p->body()->isKinematic());
    EXPECT_LT(p->transform().position().y, at.y - 0.2f);
}

}  // namespace
