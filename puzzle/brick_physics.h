#pragma once
// BrickPhysics: tunes the rigid body of one tile so dealt tiles drop fast, never fly off sideways,
// settle soon after landing and wake again when something strikes them. The body, its contacts,
// damping and its own sleeping are the engine's; this adds extra gravity, speed caps, a short
// rotation freeze, an early sleep for a still tile and a small push for a tile woken by a hit (not
// by a tile that is itself settling from such a push).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Rigidbody;
}

namespace capy {

class BrickPhysics : public eng::Component {
  public:
    float gravityScale = 3.0f;                 // extra gravity, multiples of the world gravity
    float maxFallSpeed = 20.0f;                // m/s downward; half of it caps the horizontal speed
    float rotationDamping = 0.8f;              // the body's angular damping
    float slidingFriction = 0.3f;              // the body's linear damping
    float initialRotationLockDuration = 0.5f;  // s before sleeping is allowed / length of the freeze
    float sleepThreshold = 0.005f;             // speed (m/s and rad/s) below which the tile may sleep
    float wakeUpThreshold = 0.1f;              // impact speed (m/s) that wakes; also the push size
    bool startWithPhysics = true;              // false: starts kinematic, gravity off, rotation frozen

    // Finds the body on the same object and sets it up; without one the component stays inert.
    void Awake() override;
    // Extra gravity, speed caps, the wake check and the sleep check, once per physics step.
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;

    // Kinematic while the tile flies to or stands in the slot bar.
    void SetKinematic(bool isKinematic);
    // Keeps this component from putting the tile to sleep for the next 0.1 s.
    void ForceWakeUp();
    // Wakes the body and gives it the wake-up push.
    void WakeUp();
    // Freezes the rotation for initialRotationLockDuration seconds; no sleeping meanwhile.
    void LockRotation();
    // Rotation back to identity.
    void ResetRotation();

    eng::Rigidbody* body() const { return rb.get(); }
    bool isRotationLocked() const { return isRotationLocked_; }
    bool canCheckSleep() const { return canCheckSleep_; }
    // Woken by a hit (WakeUp) less than kWakePushSettleTime ago and not asleep since.
    bool isSettlingFromWakePush() const;

    static constexpr float kSleepProbeRadius = 0.1f;   // m: the sphere that must hold only this tile
    static constexpr float kForceWakeDuration = 0.1f;  // s
    // s after a wake push during which the tile's hits give no push (while it stays awake)
    static constexpr double kWakePushSettleTime = 2.0;

  private:
    // Wakes a sleeping body struck harder than wakeUpThreshold, with a random push.
    void CheckWakeUp(float impactSpeed);
    // As above for a contact, unless the other tile is settling from its wake push.
    void CheckWakeUp(const eng::Collision& collision);
    // Puts the still tile to sleep when nothing but itself overlaps its centre.
    void CheckSleep(float speed, float angularSpeed);
    void EndRotationLock();
    void EndForceWakeUp();

    eng::Ref<eng::Rigidbody> rb;
    bool isRotationLocked_ = true;
    bool canCheckSleep_ = false;
    bool forcedAwake_ = false;
    float thresholdBeforeForce_ = 0.0f;
    double pushedAt_ = -1.0;  // game time of the wake push; -1 once asleep
};

}  // namespace capy
