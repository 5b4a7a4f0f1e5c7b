/*
 * Runs the rigid body simulation and checks where bodies end up, when they sleep or wake, and what
 * their contact callbacks report. Tests place boxes through the fixture, advance in steps of 0.02
 * s and read the body, its transform or a ContactRecorder, so step counts are times: 50 steps are
 * 1 s. Loops over cases destroy their boxes at the end of a pass, since the next pass puts new
 * ones in the same spot of the same world. Many tolerances are chosen from hand-computed motion,
 * so a change of step length or gravity would shift the expected values.
 */
#include <cstring>
#include <random>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using capytest::ContactRecorder;
using capytest::PhysicsTest;
using eng::ForceMode;
using eng::Rigidbody;
namespace RC = eng::RigidbodyConstraints;

TEST_F(PhysicsTest, BoxDroppedOnFloorComesToRestOnItAndSleeps) {
    Floor();
    Rigidbody* rb = Box({0.3f, 3.0f, -0.2f});
    // Half a second of fall gives about 0.5 * 9.81 = 4.9 m/s and a drop of some 1.2 m, so the box
    // is still in the air here.
    Steps(25);
    EXPECT_LT(rb->velocity().y, -4.0f);  // falling under world gravity
    // The 2.75 m drop takes about 0.75 s, which leaves ample time to settle and then stay quiet
    // long enough to sleep.
    Steps(150);
    EXPECT_NEAR(rb->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(rb->position().x, 0.3f, 0.01f);
    EXPECT_NEAR(rb->gameObject()->transform().position().y, rb->position().y, 1e-5f);
    EXPECT_TRUE(rb->IsSleeping());
    // The comparison is exact because a sleeping body holds a velocity of zero, not merely a small
    // one.
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(physics.sleepingCount(), 1);
}

// A floating body (no gravity) goes to sleep only when its mass-normalised kinetic energy
// 0.5|v|^2 + 0.5 w.I.w/m stays below the threshold, and only after 0.4 s of it. The boxes are
// 0.5 cubes of mass 1: I/m = 0.5^2/6 = 0.0417 about every axis.
TEST_F(PhysicsTest, SleepFollowsTheEnergyThreshold) {
    struct Case {
        glm::vec3 v, w;
        float threshold;
        bool asleep;
    };
    const Case cases[] = {
        {{0.05f, 0, 0}, {0, 0, 0}, 0.005f, true},   // 0.00125 < 0.005
        {{0.11f, 0, 0}, {0, 0, 0}, 0.005f, false},  // 0.00605
        {{0, 0, 0}, {0, 0.6f, 0}, 0.005f, false},   // turning counts too: 0.0075
        {{0, 0, 0}, {0, 0.4f, 0}, 0.005f, true},    // with the box's inertia: 0.0033
        {{0.11f, 0, 0}, {0, 0, 0}, 0.01f, true},    // a larger per-body threshold
        {{0, 0, 0}, {0, 0, 0}, 0.0f, false},        // 0 never sleeps by itself
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Box({0, 0, 0});
        rb->SetUseGravity(false);
        // Angular drag would slow the spin during the wait and could carry the 0.6 case below its
        // threshold.
        rb->SetAngularDrag(0.0f);
        rb->SetSleepThreshold(c.threshold);
        rb->SetVelocity(c.v);
        rb->SetAngularVelocity(c.w);
        Steps(15);  // 0.3 s: never asleep this early
        EXPECT_FALSE(rb->IsSleeping());
        // Together with the first 15 steps this makes 0.5 s, past the 0.4 s of quiet that sleep
        // needs.
        Steps(10);
        EXPECT_EQ(rb->IsSleeping(), c.asleep) << "v " << c.v.x << " w " << c.w.y << " thr " << c.threshold;
        world().DestroyImmediate(rb->gameObject());
    }
}

// A box put to sleep on the floor, and what wakes it.
TEST_F(PhysicsTest, SleepingBodyWakesOnWritesButNotOnNoOps) {
    struct Case {
        const char* name;
        void (*act)(Rigidbody*);
        bool wakes;
    };
    // The zero entries write what a sleeping body already has, so they count as no change. The
    // teleport goes through the transform rather than the body, and is noticed in the step that
    // follows.
    const Case cases[] = {
        {"WakeUp", [](Rigidbody* rb) { rb->WakeUp(); }, true},
        {"velocity", [](Rigidbody* rb) { rb->SetVelocity({0, 1, 0}); }, true},
        {"zero velocity", [](Rigidbody* rb) { rb->SetVelocity({0, 0, 0}); }, false},
        {"force", [](Rigidbody* rb) { rb->AddForce({0, 0, 1}, ForceMode::Acceleration); }, true},
        {"zero force", [](Rigidbody* rb) { rb->AddForce({0, 0, 0}, ForceMode::Impulse); }, false},
        {"torque", [](Rigidbody* rb) { rb->AddTorque({0, 1, 0}, ForceMode::Impulse); }, true},
        {"teleport", [](Rigidbody* rb) { rb->gameObject()->transform().SetPosition({0, 2, 0}); }, true},
        {"nothing", [](Rigidbody*) {}, false},
    };
    Floor();
    for (const Case& c : cases) {
        Rigidbody* rb = Box({0, 0.25f, 0});
        // Two steps let the box make contact with the floor, yet are far too few for it to fall
        // asleep by itself, so the sleep tested is the one forced below.
        Steps(2);
        rb->Sleep();
        ASSERT_TRUE(rb->IsSleeping());
        c.act(rb);
        // One step is enough for a transform write to be picked up, and too short for a woken box
        // to fall asleep again.
        Steps(1);
        EXPECT_EQ(!rb->IsSleeping(), c.wakes) << c.name;
        world().DestroyImmediate(rb->gameObject());
    }
}

// A moving box slides into a sleeping one: slow contact (relative speed below sqrt(2 * 0.005) = 0.1)
// leaves it asleep, a faster one wakes it, after the contact calls have seen it asleep.
TEST_F(PhysicsTest, TouchWakesASleeperOnlyAboveItsThreshold) {
    for (float speed : {0.05f, 1.0f}) {
        auto* sleeper = Box({0, 0, 0}, 0.5f, "sleeper");
        sleeper->SetUseGravity(false);
        auto* rec = sleeper->gameObject()->AddComponent<ContactRecorder>();
        sleeper->Sleep();
        // The centres are 0.505 apart and the half sizes add up to 0.5, which leaves a gap of
        // 0.005. At 0.05 m/s the mover covers 0.001 a step and closes it in about five of the ten
        // steps.
        Rigidbody* mover = Box({-0.505f, 0, 0}, 0.5f, "mover");
        mover->SetUseGravity(false);
        mover->SetSleepThreshold(0.0f);
        mover->SetVelocity({speed, 0, 0});
        Steps(10);
        ASSERT_EQ(rec->enters, 1) << speed;
        // The reported speed is the one of approach, from before the contact slowed the mover.
        EXPECT_NEAR(rec->enterSpeed, speed, 0.02f * speed + 1e-3f);
        EXPECT_TRUE(rec->sleepingAtEnter);
        EXPECT_EQ(sleeper->IsSleeping(), speed < 0.1f) << speed;
        EXPECT_EQ(rec->last.gameObject.get(), mover->gameObject());
        world().DestroyImmediate(sleeper->gameObject());
        world().DestroyImmediate(mover->gameObject());
    }
}

TEST_F(PhysicsTest, RemovingASupportWakesWhatRestsOnIt) {
    Floor();
    Rigidbody* low = Box({0, 0.25f, 0}, 0.5f, "low");
    Rigidbody* top = Box({0, 0.75f, 0}, 0.5f, "top");
    // 1.2 s gives the stack time to settle and fall asleep, which the wake-up checks below depend
    // on.
    Steps(60);
    ASSERT_TRUE(low->IsSleeping());
    ASSERT_TRUE(top->IsSleeping());
    const float y0 = top->position().y;
    // Taking the lower one out of play, as a pressed tile is: a trigger and kinematic.
    low->GetComponent<eng::BoxCollider>()->SetTrigger(true);
    // As a trigger the lower box no longer carries the upper one, and being kinematic it stays in
    // place instead of falling through the floor itself.
    low->SetIsKinematic(true);
    // 0.2 s of free fall is about 0.2 m, well past the 0.05 m asked for.
    Steps(10);
    EXPECT_FALSE(top->IsSleeping());
    EXPECT_LT(top->position().y, y0 - 0.05f);
    // And a second sleeping stack whose support is destroyed outright.
    Rigidbody* low2 = Box({3, 0.25f, 0}, 0.5f, "low2");
    // The second stack stands 3 m to the side, out of reach of the first one's falling box.
    Rigidbody* top2 = Box({3, 0.75f, 0}, 0.5f, "top2");
    Steps(60);
    ASSERT_TRUE(top2->IsSleeping());
    world().DestroyImmediate(low2->gameObject());
    Steps(10);
    EXPECT_FALSE(top2->IsSleeping());
    EXPECT_LT(top2->position().y, 0.7f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // for 2 units along x on a mass of 2 over one 0.02 s step
    };
    // Force and Impulse divide by the mass, Force and Acceleration multiply by the step: 2 / 2 *
    // 0.02 = 0.02, 2 * 0.02 = 0.04, 2 / 2 = 1, and 2 unchanged.
    const Case cases[] = {{ForceMode::Force, 0.02f},
                          {ForceMode::Acceleration, 0.04f},
                          {ForceMode::Impulse, 1.0f},
                          {ForceMode::VelocityChange, 2.0f}};
    for (const Case& c : cases) {
        Rigidbody* rb = Box({0, 0, 0});
        rb->SetUseGravity(false);
        rb->SetMass(2.0f);
        rb->AddForce({2, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
        world().DestroyImmediate(rb->gameObject());
    }
    // Angular acceleration ignores the inertia; a velocity change is immediate.
    Rigidbody* rb = Box({0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    rb->AddTorque({0, 5, 0}, ForceMode::Acceleration);
    Steps(1);
    // 5 * 0.02 = 0.1, with neither mass nor inertia in the sum.
    EXPECT_NEAR(rb->angularVelocity().y, 0.1f, 1e-4f);
    rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    Steps(1);
    // Without the cap the spin would be 0.1 + 100 = 100.1.
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-4f);  // capped at maxAngularVelocity
}

TEST_F(PhysicsTest, GravityDragAndConstraints) {
    physics.SetGravity({0, -2, 0});
    Rigidbody* falls = Box({0, 0, 0});
    // The four boxes stand 5 m apart so that none can touch another and disturb its numbers.
    Rigidbody* floats = Box({5, 0, 0});
    floats->SetUseGravity(false);
    Rigidbody* damped = Box({10, 0, 0});
    damped->SetUseGravity(false);
    damped->SetDrag(1.0f);
    damped->SetVelocity({1, 0, 0});
    Rigidbody* frozen = Box({15, 0, 0});
    frozen->SetUseGravity(false);
    frozen->SetConstraints(RC::FreezeRotation | RC::FreezePositionX);
    frozen->SetVelocity({3, 1, 0});
    frozen->AddTorque({1, 1, 1}, ForceMode::Impulse);
    Steps(50);  // 1 s
    EXPECT_NEAR(falls->velocity().y, -2.0f, 1e-3f);
    EXPECT_EQ(floats->velocity(), glm::vec3(0.0f));
    // Each step divides the velocity by 1 + drag * dt = 1.02, which leaves 0.3715 after 50 steps.
    // A true exponential would leave 0.3679, outside the tolerance, so this pins the formula and
    // not just the trend.
    EXPECT_NEAR(damped->velocity().x, std::pow(1.0f / 1.02f, 50.0f), 1e-3f);
    EXPECT_EQ(frozen->angularVelocity(), glm::vec3(0.0f));
    // The x part of the velocity, 3, has no effect while the y part still carries the box 1 m in
    // the second.
    EXPECT_NEAR(frozen->position().x, 15.0f, 1e-5f);
    EXPECT_NEAR(frozen->position().y, 1.0f, 1e-3f);
    EXPECT_EQ(frozen->rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityFollowsItsTransformAndPushes) {
    Rigidbody* kin = Box({0, 2, 0}, 1.0f, "kin");
    kin->SetIsKinematic(true);
    Steps(25);
    EXPECT_EQ(kin->position(), glm::vec3(0, 2, 0));
    // Were the impulse kept, the body would be off its target after the next step and the exact
    // comparisons below would fail.
    kin->AddForce({0, 100, 0}, ForceMode::Impulse);  // ignored
    kin->gameObject()->transform().SetPosition({0, 1, 0});
    Steps(1);
    EXPECT_EQ(kin->position(), glm::vec3(0, 1, 0));
    EXPECT_EQ(kin->gameObject()->transform().position(), glm::vec3(0, 1, 0));
    eng::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    // The body is 1 high and now centred at y = 1, so the query must find its top at 1.5 and not
    // at the earlier 2.5.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);

    // Sweeping it sideways pushes a floating box in its way.
    Rigidbody* box = Box({1.3f, 1, 0}, 0.5f);
    box->SetUseGravity(false);
    // Each target is absolute, 0.05 further on than the last, which amounts to 2.5 m/s. The
    // pusher's front face starts at 0.5, meets the box's near face at 1.05 and ends at 1.5, so a
    // box of half size 0.25 has to be shoved to about 1.75 or beyond.
    for (int i = 1; i <= 20; ++i) {
        kin->MovePosition({0.05f * i, 1, 0});
        Steps(1);
    }
    EXPECT_NEAR(kin->position().x, 1.0f, 1e-5f);
    EXPECT_GT(box->position().x, 1.6f);
}

TEST_F(PhysicsTest, TriggerCollidesWithNothingButQueriesSeeIt) {
    auto* floor = Floor();
    floor->GetComponent<eng::BoxCollider>()->SetTrigger(true);
    auto* floorRec = floor->AddComponent<ContactRecorder>();
    Rigidbody* rb = Box({0, 1, 0});
    auto* rec = rb->gameObject()->AddComponent<ContactRecorder>();
    // In 1 s the box falls about 4.9 m, clear of the floor's 1 m thickness, so the overlap below
    // can only count the floor.
    Steps(50);
    EXPECT_LT(rb->position().y, -2.0f);  // fell through
    EXPECT_EQ(rec->enters + floorRec->enters, 0);
    EXPECT_EQ(physics.OverlapSphere({0, -0.1f, 0}, 0.05f).size(), 1u);
    // The last argument leaves triggers out; the same sphere found the floor with the default.
    EXPECT_TRUE(physics.OverlapSphere({0, -0.1f, 0}, 0.05f, eng::Layers::kEverything, false).empty());
    eng::RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({0, 3, 0}, {0, -1, 0}, 10, hit));
    EXPECT_FALSE(physics.Raycast({0, 3, 0}, {0, -1, 0}, 2.9f, hit, eng::Layers::kEverything, false));
}

TEST_F(PhysicsTest, ContactCallbacksEnterStayAndExitWithRelativeVelocity) {
    auto* floor = Floor();
    auto* floorRec = floor->AddComponent<ContactRecorder>();
    Rigidbody* rb = Box({0, 1.25f, 0});  // 1 m above the floor
    auto* rec = rb->gameObject()->AddComponent<ContactRecorder>();
    // 22 steps are 0.44 s, just short of landing; the next six reach 0.56 s, just past it.
    Steps(22);  // free fall of 1 m takes 0.45 s
    EXPECT_EQ(rec->enters, 0);
    Steps(6);
    ASSERT_EQ(rec->enters, 1);
    EXPECT_EQ(floorRec->enters, 1);
    // The expected speed is 4.43 m/s. One step of gravity adds 0.196, so the tolerance of 0.25
    // covers landing a step early or late.
    EXPECT_NEAR(rec->enterSpeed, std::sqrt(2 * 9.81f * 1.0f), 0.25f);
    // Ours: the floor's velocity minus the box's, pointing up; the normal points from floor to box.
    EXPECT_GT(rec->enter.relativeVelocity.y, 4.0f);
    // Both sides hear of the same contact, each from its own point of view, so velocity and normal
    // change sign for the floor.
    EXPECT_LT(floorRec->enter.relativeVelocity.y, -4.0f);
    EXPECT_GT(rec->enter.normal.y, 0.99f);
    EXPECT_LT(floorRec->enter.normal.y, -0.99f);
    EXPECT_EQ(rec->enter.gameObject.get(), floor);
    EXPECT_EQ(rec->enter.collider.get(), floor->GetComponent<eng::BoxCollider>());
    EXPECT_EQ(floorRec->enter.gameObject.get(), rb->gameObject());
    EXPECT_NEAR(rec->enter.point.y, 0.0f, 0.05f);

    Steps(10);
    const int staysResting = rec->stays;
    // A resting pair that is awake gets one stay call per step, with one step of slack allowed
    // here.
    EXPECT_GE(staysResting, 9);
    EXPECT_EQ(rec->enters, 1);
    // Landing was about 0.3 s ago, less than the 0.4 s of quiet needed, so the stays above were
    // counted on an awake box.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(40);
    ASSERT_TRUE(rb->IsSleeping());
    const int staysAsleep = rec->stays;
    Steps(20);
    EXPECT_EQ(rec->stays, staysAsleep);  // a sleeping pair stays in contact silently
    // Falling silent is not an exit: that call is kept for the pair coming apart, which the
    // teleport below brings about.
    EXPECT_EQ(rec->exits, 0);

    rb->gameObject()->transform().SetPosition({0, 3, 0});
    Steps(1);
    EXPECT_EQ(rec->exits, 1);
    EXPECT_EQ(floorRec->exits, 1);
}

// A component that destroys the object it hits.
class Smasher : public eng::Component {
public:
    // Destroys the other object at once, in the middle of the contact calls, instead of waiting
    // for the step to end. The reference is tested first because an earlier call may already have
    // removed that object.
    void OnCollisionEnter(const eng::Collision& c) override {
        if (c.gameObject) world().DestroyImmediate(c.gameObject.get());
    }
};

TEST_F(PhysicsTest, DestroyingBodiesFromContactCallbacksIsSafe) {
    auto* floor = Floor();
    floor->AddComponent<Smasher>();
    std::vector<eng::Ref<eng::GameObject>> boxes;
    // All five start at the same height and so land together, which leaves contacts still to be
    // reported when the first box is destroyed. Ref is used because it turns false once its object
    // is gone, where a raw pointer would dangle.
    for (int i = 0; i < 5; ++i) boxes.emplace_back(Box({i * 1.0f, 0.5f, 0})->gameObject());
    // This listener sits on a box that is itself destroyed while its contact is being reported.
    auto* rec = boxes[0]->AddComponent<ContactRecorder>();
    Steps(30);
    for (auto& b : boxes) EXPECT_FALSE(b) << "every box was destroyed on landing";
    (void)rec;
    // The floor remains: a collider without a Rigidbody also counts as a body.
    EXPECT_EQ(physics.bodyCount(), 1);
    EXPECT_EQ(physics.contactCount(), 0);
}

TEST_F(PhysicsTest, MovedTransformTeleportsAndKeepsVelocityScaleResizes) {
    Rigidbody* rb = Box({0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    rb->gameObject()->transform().SetPosition({5, 5, 5});
    Steps(1);
    // The step starts from the new place and applies the kept velocity: 5 + 1 * 0.02 = 5.02.
    EXPECT_NEAR(rb->position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);

    Floor();
    Rigidbody* big = Box({-3, 0.25f, 0});
    big->gameObject()->transform().SetLocalScale({1, 4, 1});  // 0.5 x 2 x 0.5
    // Scaled to 2 high but centred at 0.25, the box begins 0.75 deep in the floor and must be
    // pushed out until its centre rests at half its height, 1.0.
    Steps(60);
    EXPECT_NEAR(big->position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, InterpolatedPoseIsDrawnAndGameCodeSeesTheSimulatedOne) {
    Rigidbody* rb = Box({0, 10, 0});
    rb->SetInterpolate(true);
    Steps(5);
    // Half a step into the next one: the transform shows the pose between the last two steps.
    Tick(0.01f);
    const float drawn = rb->gameObject()->transform().position().y;
    const float simulated = rb->position().y;
    // The body is falling, so a pose blended from the last two steps lies above the newest one,
    // here by about 0.01.
    EXPECT_GT(drawn, simulated + 1e-4f);
    Tick(0.01f);  // input restores, then a step runs
    EXPECT_NEAR(rb->gameObject()->transform().position().y, rb->position().y, 0.05f);
    rb->SetInterpolate(false);
    Tick(0.01f);
    // With interpolation off the two must match exactly, even on a tick of half a step.
    EXPECT_EQ(rb->gameObject()->transform().position().y, rb->position().y);
}

// Folds the exact bits of every pose into one number, byte by byte, by xor and multiply. The order
// of the bodies matters, the smallest rounding difference changes the result, and the unsigned
// multiplication is meant to wrap.
uint64_t HashPoses(const std::vector<Rigidbody*>& bodies) {
    uint64_t h = 1469598103934665603ull;
    for (Rigidbody* rb : bodies) {
        const glm::vec3 p = rb->gameObject()->transform().position();
        const glm::quat q = rb->gameObject()->transform().rotation();
        // The parts are listed one by one so that the hash does not depend on how glm orders a
        // quaternion in memory.
        const float f[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
        unsigned char bytes[sizeof f];
        std::memcpy(bytes, f, sizeof f);
        for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

TEST_F(PhysicsTest, SameSeedAndInputsGiveTheSamePosesTwice) {
    uint64_t hashes[2];
    for (int run = 0; run < 2; ++run) {
        // The new world needs a physics system of its own. The fixture's physics member still
        // refers to the first world's system and must not be used in this test.
        ResetWorld();
        auto& pw = world().AddSystem<eng::PhysicsWorld>();
        (void)pw;
        Floor(3.0f);
        // Generator and distribution are made anew in each run, so both runs draw the same numbers
        // in the same order.
        std::mt19937 rng(kSeed);
        std::uniform_real_distribution<float> u(-1.5f, 1.5f);
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 40; ++i) {
            // Braces evaluate their elements from left to right, so x is always drawn before z.
            // Heights run from 1.0 to 1 + 0.6 * 39 = 24.4, which makes the boxes land one after
            // another and pile up.
            Rigidbody* rb = Box({u(rng), 1.0f + 0.6f * i, u(rng)});
            rb->gameObject()->transform().SetEulerAngles({u(rng) * 30, u(rng) * 60, 0});
            bodies.push_back(rb);
        }
        const uint64_t start = HashPoses(bodies);
        Steps(150);
        hashes[run] = HashPoses(bodies);
        // Guards against a pass in which nothing moved and equal hashes would prove nothing.
        EXPECT_NE(hashes[run], start);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(PhysicsTest, BadValuesAreRefusedWithALogLine) {
    Rigidbody* rb = Box({0, 0, 0});
    rb->SetMass(-1.0f);
    // A refused write leaves the earlier value in place, here the default mass of 1; velocity and
    // size below follow the same rule.
    EXPECT_EQ(rb->mass(), 1.0f);
    rb->SetVelocity({NAN, 0, 0});
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    rb->GetComponent<eng::BoxCollider>()->SetSize({-1, 1, 1});
    EXPECT_EQ(rb->GetComponent<eng::BoxCollider>()->size(), glm::vec3(0.5f));
    eng::RaycastHit hit;
    // A zero vector cannot be normalised, so the query reports no hit instead of dividing by zero.
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, 0, 0}, 10, hit));
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "mass must be above 0"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "size must be finite and not negative"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "non-zero direction"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "radius >= 0"));
}

}  // namespace
