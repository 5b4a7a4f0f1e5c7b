/*
 * Setters and queries that stand between game code and the Bullet body owned by the physics world.
 * Setters reject bad input with a warning and keep the old value, store the rest in fields, then
 * push it through SettingsChanged where the body must be updated. Velocities set before a Bullet
 * body exists are kept as pending values, while forces are dropped. Moves are recorded as a target
 * on the body, which position() and rotation() report from then on. Calls that would change the
 * motion of a sleeping body wake it first.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace eng {
namespace {
// NaN fails ordinary range comparisons silently, so vectors are tested component by component
// before they can reach Bullet.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Only logs and returns true; the caller must still return by itself to leave its state unchanged.
bool Refuse(const Rigidbody* rb, const char* what) {
    Log::Warning(std::string("[Physics] Rigidbody of \"") + rb->gameObject()->name + "\": " + what);
    return true;
}
}  // namespace

void Rigidbody::OnEnable() {
    // Without a PhysicsWorld nothing is registered here; the component is picked up when one is
    // created.
    if (PhysicsWorld* pw = world().GetSystem<PhysicsWorld>()) pw->AddRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->RemoveRigidbody(this);
}

// Before the component is attached there is nothing to update, and the new value simply waits in
// its field. Callers write the field first, because neither call below is handed the new value.
void Rigidbody::SettingsChanged(bool rebuild) {
    if (!physics_ || !body_) return;
    if (rebuild)
        physics_->RebuildBody(gameObject());
    else
        physics_->ApplySettings(body_);
}

void Rigidbody::SetMass(float m) {
    // The finite test is needed as well: NaN <= 0 is false, so NaN would pass the range test
    // alone.
    if (!std::isfinite(m) || m <= 0.0f) {
        Refuse(this, "mass must be above 0; unchanged");
        return;
    }
    mass_ = m;
    SettingsChanged(false);
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    SettingsChanged(false);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    // Switching between kinematic and dynamic rebuilds the body, which also wakes it; the early
    // return above avoids that for an unchanged value.
    SettingsChanged(true);
}

void Rigidbody::SetDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        Refuse(this, "drag must be 0 or more; unchanged");
        return;
    }
    // Only stored, with no SettingsChanged, since damping is applied during each fixed step.
    drag_ = d;
}

void Rigidbody::SetAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        Refuse(this, "angular drag must be 0 or more; unchanged");
        return;
    }
    angularDrag_ = d;
}

void Rigidbody::SetInterpolate(bool on) { interpolate_ = on; }

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (mode == ccd_) return;
    ccd_ = mode;
    SettingsChanged(false);
}

void Rigidbody::SetSleepThreshold(float e) {
    if (!std::isfinite(e) || e < 0.0f) {
        Refuse(this, "sleep threshold must be 0 or more; unchanged");
        return;
    }
    sleepThreshold_ = e;
}

void Rigidbody::SetConstraints(uint32_t flags) {
    // Masked before the comparison, so unknown bits are neither stored nor able to trigger an
    // update.
    flags &= RigidbodyConstraints::FreezeAll;
    if (flags == constraints_) return;
    constraints_ = flags;
    SettingsChanged(false);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    if (!std::isfinite(w) || w < 0.0f) {
        Refuse(this, "max angular velocity must be 0 or more; unchanged");
        return;
    }
    maxAngularVelocity_ = w;
}

glm::vec3 Rigidbody::velocity() const {
    if (!body_ || !body_->body) return pendingVelocity_;
    // A sleeping body reports zero whatever velocity Bullet still holds for it.
    if (body_->sleeping) return glm::vec3(0.0f);
    return ToGlm(body_->body->getLinearVelocity());
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (!body_ || !body_->body) return pendingAngularVelocity_;
    if (body_->sleeping) return glm::vec3(0.0f);
    return ToGlm(body_->body->getAngularVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Finite(v)) {
        Refuse(this, "velocity must be finite; unchanged");
        return;
    }
    if (!body_ || !body_->body) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic_) return;
    btRigidBody* b = body_->body.get();
    // setLinearVelocity does not apply the linear factor, so frozen axes are zeroed here. With Y
    // frozen, (0, 5, 0) becomes zero and a sleeping body is left asleep.
    const btVector3 masked = ToBt(v) * b->getLinearFactor();
    if (body_->sleeping) {
        if (masked.isZero()) return;  // unchanged: stays asleep
        physics_->WakeBody(body_);
    }
    b->setLinearVelocity(masked);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!Finite(w)) {
        Refuse(this, "angular velocity must be finite; unchanged");
        return;
    }
    if (!body_ || !body_->body) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (isKinematic_) return;
    btRigidBody* b = body_->body.get();
    btVector3 masked = ToBt(w) * b->getAngularFactor();
    // Shortens the vector to the limit and keeps its direction: length 10 with a limit of 7 is
    // scaled by 0.7. A zero vector never exceeds the limit, so there is no division by zero.
    // Clamping before the sleep test means a limit of 0 never wakes the body.
    if (masked.length2() > maxAngularVelocity_ * maxAngularVelocity_) masked *= maxAngularVelocity_ / masked.length();
    if (body_->sleeping) {
        if (masked.isZero()) return;
        physics_->WakeBody(body_);
    }
    b->setAngularVelocity(masked);
}

void Rigidbody::AddForce(const glm::vec3& v, ForceMode mode) {
    if (!Finite(v)) {
        Refuse(this, "force must be finite; ignored");
        return;
    }
    // A zero force returns before the wake below, so calling this every step with zero lets the
    // body sleep. Nothing is kept for later if the body does not exist yet.
    if (!body_ || !body_->body || isKinematic_ || v == glm::vec3(0.0f)) return;
    if (body_->sleeping) physics_->WakeBody(body_);
    btRigidBody* b = body_->body.get();
    const btVector3 f = ToBt(v);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        // Bullet divides by mass, so multiplying first cancels it: mass 2 and acceleration 3 give
        // force 6, hence 3 m/s^2. VelocityChange uses the same trick with an impulse.
        case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& v, ForceMode mode) {
    if (!Finite(v)) {
        Refuse(this, "torque must be finite; ignored");
        return;
    }
    if (!body_ || !body_->body || isKinematic_ || v == glm::vec3(0.0f)) return;
    if (body_->sleeping) physics_->WakeBody(body_);
    btRigidBody* b = body_->body.get();
    const btVector3 t = ToBt(v);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration: {
            // torque = I_world * alpha, so the mass distribution drops out.
            const btMatrix3x3& R = b->getWorldTransform().getBasis();
            // Rotates the diagonal local inertia into world axes as R * diag(I) * R^T; scaled()
            // multiplies the columns of R.
            const btMatrix3x3 inertiaWorld = R.scaled(body_->localInertia) * R.transpose();
            b->applyTorque(inertiaWorld * t);
            break;
        }
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        // Set directly, so no inertia is involved; the angular factor is applied by hand because
        // setAngularVelocity ignores it.
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
    }
}

void Rigidbody::Sleep() {
    if (physics_ && body_) physics_->SleepBody(body_);
}

// False also when there is no body.
bool Rigidbody::IsSleeping() const { return body_ && body_->sleeping; }

void Rigidbody::WakeUp() {
    if (physics_ && body_) physics_->WakeBody(body_);
}

glm::vec3 Rigidbody::position() const {
    if (!body_ || !body_->body) return transform().position();
    // A pending move wins over the simulated pose, so a caller reads back what it has just
    // requested.
    if (body_->moveTargetSet) return body_->moveTargetPos;
    return ToGlm(body_->body->getWorldTransform().getOrigin());
}

glm::quat Rigidbody::rotation() const {
    if (!body_ || !body_->body) return transform().rotation();
    if (body_->moveTargetSet) return body_->moveTargetRot;
    return glm::normalize(ToGlm(body_->body->getWorldTransform().getRotation()));
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    if (!Finite(p)) {
        Refuse(this, "MovePosition needs a finite position; ignored");
        return;
    }
    if (!body_ || !body_->body) {
        transform().SetPosition(p);
        return;
    }
    // Read before moveTargetSet is raised: rotation() then gives an earlier pending rotation or
    // the current one. Raising the flag first would return a stale target. This lets MovePosition
    // and MoveRotation combine in either order.
    const glm::quat r = rotation();
    body_->moveTargetPos = p;
    body_->moveTargetRot = r;
    body_->moveTargetSet = true;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    // The squared length limit of 1e-12 refuses quaternions shorter than 1e-6, which cannot be
    // normalized reliably.
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
        glm::dot(q, q) < 1e-12f) {
        Refuse(this, "MoveRotation needs a finite, non-zero quaternion; ignored");
        return;
    }
    if (!body_ || !body_->body) {
        transform().SetRotation(q);
        return;
    }
    // Keeps a position already requested by MovePosition, or else the body's current one, since
    // the target always holds a full pose.
    const glm::vec3 p = position();
    body_->moveTargetPos = p;
    body_->moveTargetRot = glm::normalize(q);
    body_->moveTargetSet = true;
}

}  // namespace eng
