#include "puzzle/brick_physics.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace capy {

namespace {
constexpr const char* kEndRotationLock = "BrickPhysics.EndRotationLock";
constexpr const char* kAllowSleep = "BrickPhysics.AllowSleep";
constexpr const char* kEndForceWakeUp = "BrickPhysics.EndForceWakeUp";
}  // namespace

void BrickPhysics::Awake() {
    rb = GetComponent<eng::Rigidbody>();
    eng::Rigidbody* body = rb.get();
    if (!body) return;
    body->SetUseGravity(startWithPhysics);
    body->SetIsKinematic(!startWithPhysics);
    body->SetDrag(slidingFriction);
    body->SetAngularDrag(rotationDamping);
    body->SetCollisionDetectionMode(eng::CollisionDetectionMode::Discrete);
    body->SetInterpolate(true);
    body->SetSleepThreshold(sleepThreshold);
    if (startWithPhysics) {
        body->SetConstraints(eng::RigidbodyConstraints::None);
        isRotationLocked_ = false;
        // A tile just created may hang almost still in the air, so the sleep check stays shut
        // until it has had time to start falling.
        Invoke(
            kAllowSleep, [this] { canCheckSleep_ = true; }, initialRotationLockDuration);
    } else {
        LockRotation();
    }
}

void BrickPhysics::FixedUpdate() {
    eng::Rigidbody* body = rb.get();
    if (!body || body->isKinematic() || !body->useGravity()) return;
    // A sleeping tile is held still by the engine; a force would wake it, and it has no speed to cap.
    if (body->IsSleeping()) {
        pushedAt_ = -1.0;
        return;
    }

    eng::PhysicsWorld* physics = world().GetSystem<eng::PhysicsWorld>();
    const glm::vec3 gravity = physics ? physics->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
    body->AddForce(gravity * gravityScale, eng::ForceMode::Acceleration);

    glm::vec3 v = body->velocity();
    const glm::vec2 horizontal(v.x, v.z);
    const float horizontalSpeed = glm::length(horizontal);
    const float maxHorizontal = maxFallSpeed * 0.5f;
    if (horizontalSpeed > 1e-5f && horizontalSpeed > maxHorizontal) {
        const glm::vec2 capped = horizontal * (maxHorizontal / horizontalSpeed);
        v.x = capped.x;
        v.z = capped.y;
    }
    if (v.y < -maxFallSpeed) v.y = -maxFallSpeed;
    body->SetVelocity(v);

    const float speed = glm::length(v);
    CheckWakeUp(speed);
    const float angularSpeed = glm::length(body->angularVelocity());
    if (canCheckSleep_ && speed <= sleepThreshold && angularSpeed <= sleepThreshold)
        CheckSleep(speed, angularSpeed);
}

void BrickPhysics::OnCollisionEnter(const eng::Collision& collision) {
    CheckWakeUp(collision);
}

void BrickPhysics::OnCollisionStay(const eng::Collision& collision) {
    CheckWakeUp(collision);
}

bool BrickPhysics::isSettlingFromWakePush() const {
    return pushedAt_ >= 0.0 && world().time().time - pushedAt_ < kWakePushSettleTime;
}

void BrickPhysics::CheckWakeUp(const eng::Collision& collision) {
    eng::Rigidbody* body = rb.get();
    if (!body || !body->IsSleeping()) return;
    // A tile moving since a hit woke it passes on no push for a while: pushes the size of the
    // threshold would otherwise go from tile to tile and keep the whole pile awake after every
    // landing. The engine still wakes a sleeper struck that hard, without the push; past the while
    // the tile counts again, so one wedged among sleepers (which the engine holds immovable) frees
    // itself by waking them.
    if (eng::GameObject* other = collision.gameObject.get())
        if (const BrickPhysics* striker = other->GetComponent<BrickPhysics>())
            if (striker->isSettlingFromWakePush()) return;
    CheckWakeUp(glm::length(collision.relativeVelocity));
}

void BrickPhysics::CheckWakeUp(float impactSpeed) {
    eng::Rigidbody* body = rb.get();
    if (!body || !body->IsSleeping() || impactSpeed <= wakeUpThreshold) return;
    WakeUp();
}

void BrickPhysics::CheckSleep(float speed, float angularSpeed) {
    // The strict limit is what makes ForceWakeUp work: with sleepThreshold at 0 even a motionless
    // tile has 0 >= 0 and is turned away here.
    if (speed >= sleepThreshold || angularSpeed >= sleepThreshold) return;
    eng::PhysicsWorld* physics = world().GetSystem<eng::PhysicsWorld>();
    eng::Rigidbody* body = rb.get();
    if (!physics || !body) return;
    // Two slots are enough to tell "only itself" from "itself and something else".
    eng::Collider* found[2] = {nullptr, nullptr};
    const int n = physics->OverlapSphereNonAlloc(transform().position(), kSleepProbeRadius, found, 2);
    // One hit is taken to be the tile's own collider; a second means something overlaps its
    // centre, and the tile stays awake.
    if (n <= 1) body->Sleep();
}

void BrickPhysics::SetKinematic(bool isKinematic) {
    if (eng::Rigidbody* body = rb.get()) body->SetIsKinematic(isKinematic);
}

void BrickPhysics::ForceWakeUp() {
    if (!rb) return;
    // A second call inside the window extends it and must not take the 0 as the value to restore.
    if (!forcedAwake_) thresholdBeforeForce_ = sleepThreshold;
    forcedAwake_ = true;
    sleepThreshold = 0.0f;
    // The earlier timer must go, or it would restore the threshold before the new window is over.
    CancelInvoke(kEndForceWakeUp);
    Invoke(
        kEndForceWakeUp, [this] { EndForceWakeUp(); }, kForceWakeDuration);
}

void BrickPhysics::EndForceWakeUp() {
    sleepThreshold = thresholdBeforeForce_;
    forcedAwake_ = false;
}

void BrickPhysics::WakeUp() {
    eng::Rigidbody* body = rb.get();
    if (!body) return;
    body->WakeUp();
    pushedAt_ = world().time().time;
    body->AddForce(world().random().InsideUnitSphere() * wakeUpThreshold, eng::ForceMode::Impulse);
}

void BrickPhysics::LockRotation() {
    isRotationLocked_ = true;
    canCheckSleep_ = false;
    eng::Rigidbody* body = rb.get();
    if (!body) return;
    // Added to the constraints already set, and EndRotationLock takes out only this part, so other
    // constraints survive the freeze.
    body->SetConstraints(body->constraints() | eng::RigidbodyConstraints::FreezeRotation);
    CancelInvoke(kEndRotationLock);
    // A pending timer from Awake would otherwise allow sleeping in the middle of the freeze.
    CancelInvoke(kAllowSleep);
    Invoke(
        kEndRotationLock, [this] { EndRotationLock(); }, initialRotationLockDuration);
}

void BrickPhysics::EndRotationLock() {
    if (!isRotationLocked_) return;
    isRotationLocked_ = false;
    if (eng::Rigidbody* body = rb.get())
        body->SetConstraints(body->constraints() & ~eng::RigidbodyConstraints::FreezeRotation);
    canCheckSleep_ = true;
}

void BrickPhysics::ResetRotation() {
    // Only the orientation is reset; the body's spin is not touched here.
    transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace capy
