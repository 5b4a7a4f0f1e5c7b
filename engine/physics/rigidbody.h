#pragma once
// Rigidbody: puts the object's colliders under simulation (one Bullet body per object; the colliders
// on the same object make up its shape, with the centre of mass at the object's origin).
//
// Sleeping. A body's "energy" here is its mass-normalised kinetic energy 0.5*|v|^2 + 0.5*w.I.w/m
// (m/s and rad/s; I is the inertia of its shape in body axes, so for a 1 x 0.3 x 1 box the spin
// counts a tenth to a sixth of 0.5*|w|^2). An awake body whose energy stays below `sleepThreshold`
// for 0.4 s of steps goes to sleep; Sleep() does it at once. Bullet's own deactivation is switched
// off: a sleeping body is held as an immovable body (zero mass, Bullet's ISLAND_SLEEPING state), so
// awake bodies rest on it without waking it and a settled board costs next to nothing per step. A
// sleeping body wakes:
//   - when touched by another body whose relative speed at the contact has energy
//     0.5*|vrel|^2 above the sleeper's threshold (0.1 m/s for the default 0.005); the contact
//     callbacks of that step still see it asleep, the wake follows them;
//   - when a body it touches is removed, becomes a trigger or kinematic, or is moved by game code;
//   - when game code moves its transform, on WakeUp(), on a velocity write that changes its
//     velocity, and on a non-zero AddForce/AddTorque of any mode.
//
// Damping: each step the velocity is multiplied by 1 / (1 + drag * dt) (angular likewise), which
// stays stable for any drag >= 0.
//
// Kinematic bodies are moved by game code: a transform write (or MovePosition) is carried out over
// the next step, and the body pushes the dynamic bodies it meets with the speed of that move.
// Forces and velocity writes are ignored on kinematic bodies.
//
// Interpolation (SetInterpolate(true)): during drawing the object's transform shows the pose
// between the last two steps (lagging by under one step); before the next frame's input the
// simulated pose is put back, so game code always reads and writes the simulated pose. The physics
// system should be added to the world before the renderer so its Draw runs first.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace eng {

class PhysicsWorld;
struct PhysicsBody;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class CollisionDetectionMode { Discrete, Continuous };

namespace RigidbodyConstraints {
constexpr uint32_t None = 0;
constexpr uint32_t FreezePositionX = 1u << 1;
constexpr uint32_t FreezePositionY = 1u << 2;
constexpr uint32_t FreezePositionZ = 1u << 3;
constexpr uint32_t FreezeRotationX = 1u << 4;
constexpr uint32_t FreezeRotationY = 1u << 5;
constexpr uint32_t FreezeRotationZ = 1u << 6;
constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    // Mass in kg (default 1); values <= 0 or not finite are refused with a warning.
    float mass() const { return mass_; }
    void SetMass(float m);
    // World gravity applies to this body (default true).
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // Kinematic: moved only by game code, never by forces or contacts (default false).
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    // Linear damping per second (default 0; 0.3 loses about 0.6 % of speed per 0.02 s step).
    float drag() const { return drag_; }
    void SetDrag(float d);
    // Angular damping per second (default 0.05).
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    // Draw between the last two steps (default off).
    bool interpolate() const { return interpolate_; }
    void SetInterpolate(bool on);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // Mass-normalised kinetic energy below which the body may sleep (default 0.005; 0 keeps it
    // awake unless Sleep() is called).
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float e);
    // Bit flags of RigidbodyConstraints (world axes).
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t flags);
    // Largest angular speed in rad/s (default 7).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w);

    // Linear velocity in m/s (zero while asleep).
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    // Angular velocity in rad/s, world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // Force: N over the next step; Acceleration: m/s^2 over the next step, mass ignored;
    // Impulse: N*s at once; VelocityChange: m/s at once, mass ignored.
    void AddForce(const glm::vec3& v, ForceMode mode = ForceMode::Force);
    // Torque about the centre of mass, world axes; modes as AddForce (Acceleration in rad/s^2).
    void AddTorque(const glm::vec3& v, ForceMode mode = ForceMode::Force);

    void Sleep();
    bool IsSleeping() const;
    void WakeUp();

    // Simulated pose (the transform's, before the body exists).
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Kinematic: moves there over the next step; dynamic: teleports there at the next step.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void SettingsChanged(bool rebuild);

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool interpolate_ = false;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    float sleepThreshold_ = 0.005f;
    uint32_t constraints_ = 0;
    float maxAngularVelocity_ = 7.0f;
    // Velocities given before the body exists.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
    PhysicsWorld* physics_ = nullptr;
    PhysicsBody* body_ = nullptr;
};

}  // namespace eng
