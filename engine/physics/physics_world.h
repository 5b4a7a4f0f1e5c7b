#pragma once
// PhysicsWorld: the Bullet simulation behind Rigidbody and Collider components.
// Add it once per world (world.AddSystem<PhysicsWorld>()), before the renderer. Components enabled
// before it was added are picked up when it is created.
//
// One fixed step (FixedStep, after every FixedUpdate):
//   1. transforms written by game code since the last step are carried into their bodies (detected
//      by Transform::hierarchyStamp): dynamic bodies are teleported and keep their velocities,
//      kinematic bodies move there over the step, static colliders jump; damping is applied;
//   2. Bullet advances dt in three equal substeps (deterministic for the same inputs), or not at all
//      while every body is asleep or static;
//   3. poses of awake bodies are written back to their transforms; the sleep test runs;
//   4. contacts are reported to every component on both objects: OnCollisionEnter when a pair
//      first touches (a contact point within 2 cm), OnCollisionStay on each step it keeps touching
//      while either body is awake, OnCollisionExit when it stops. A pair of sleeping (or sleeping
//      and static) bodies stays in contact silently. Removing a body drops its contacts without
//      exits. relativeVelocity is the difference of the two bodies' velocities (of their centres,
//      spin left out) before the step, so an impact reports its impact speed.
// Queries (Raycast, OverlapSphere) see the bodies as of the last step plus anything created or
// re-built since; call SyncTransforms() first to see transforms written since the last step.
// Layers are read from the object at query time; bit N of a mask stands for layer N.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/layers.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace eng {

class World;
struct PhysicsBody;
struct BulletState;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Rigidbody* rigidbody = nullptr;
};

class PhysicsWorld : public EngineSystem {
public:
    // Attaches to World::Current().
    PhysicsWorld();
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics of World::Current(), or nullptr.
    static PhysicsWorld* Current();

    // World gravity in m/s^2 (default (0, -9.81, 0)).
    void SetGravity(const glm::vec3& g);
    glm::vec3 gravity() const { return gravity_; }

    // Nearest collider hit along the ray within maxDistance (units); direction need not be unit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = Layers::kEverything, bool hitTriggers = true) const;
    // Every collider whose shape meets the sphere (touching counts).
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         uint32_t layerMask = Layers::kEverything, bool hitTriggers = true) const;
    // As OverlapSphere without allocating: fills at most maxResults, returns how many were written.
    int OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results, int maxResults,
                              uint32_t layerMask = Layers::kEverything, bool hitTriggers = true) const;

    // Carries transforms written by game code into their bodies now (the step does it by itself).
    void SyncTransforms();

    // Bodies in the simulation (objects with an enabled collider or rigidbody).
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    // Of those, how many are asleep.
    int sleepingCount() const;
    // Pairs of bodies in contact.
    int contactCount() const { return static_cast<int>(contacts_.size()); }

    // ---- EngineSystem ----
    void DispatchInput() override;
    void FixedStep(float dt) override;
    void Draw() override;
    void OnComponentDestroyed(Component* c) override;

    // ---- used by the components ----
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddRigidbody(Rigidbody* rb);
    void RemoveRigidbody(Rigidbody* rb);
    // Shape, trigger or kinematic change: the body is rebuilt (and woken).
    void RebuildBody(GameObject* obj);
    // Mass, gravity, constraints, detection mode: applied in place.
    void ApplySettings(PhysicsBody* b);
    void WakeBody(PhysicsBody* b);
    void SleepBody(PhysicsBody* b);

private:
    struct ContactRecord {
        PhysicsBody* a;
        PhysicsBody* b;
        uint64_t key;
        uint64_t lastStep;
        glm::vec3 point;
        glm::vec3 normal;  // from b to a
    };
    enum class EventKind { Enter, Stay, Exit };
    struct ContactEvent {
        EventKind kind;
        PhysicsBody* a;
        PhysicsBody* b;
        int colliderA;
        int colliderB;
        glm::vec3 point;
        glm::vec3 normal;    // from b to a
        glm::vec3 velocity;  // b's velocity minus a's at the contact
    };

    PhysicsBody* FindOrCreateBody(GameObject* obj);
    void MaybeDropBody(PhysicsBody* b);
    void BuildShape(PhysicsBody* b);
    void AddToBullet(PhysicsBody* b);
    void RemoveFromBullet(PhysicsBody* b);
    void SyncBody(PhysicsBody* b, float dt);
    void WakePartnersIfNeeded();
    void ScanContacts();
    void DispatchEvents();
    void Deliver(PhysicsBody* self, PhysicsBody* other, int otherCollider, EventKind kind, const glm::vec3& point,
                 const glm::vec3& normal, const glm::vec3& relVel);
    void FreeDeadBodies();
    bool Accepts(const PhysicsBody* b, uint32_t layerMask, bool hitTriggers) const;
    // Velocity of the centre of mass; preStep: as it was before this step's Bullet substeps.
    glm::vec3 BodyVelocity(const PhysicsBody* b, bool preStep) const;
    glm::vec3 PointVelocity(const PhysicsBody* b, const glm::vec3& p, bool preStep) const;
    void RestoreSimulatedPoses();

    World* world_;
    std::unique_ptr<BulletState> bt_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;  // live bodies, swap-removed
    std::vector<std::unique_ptr<PhysicsBody>> dead_;    // removed, freed after the next contact pass
    std::unordered_map<GameObject*, PhysicsBody*> byObject_;
    uint32_t nextId_ = 1;
    uint64_t step_ = 0;
    bool partnersToWake_ = false;
    bool posesInterpolated_ = false;

    std::vector<ContactRecord> contacts_;
    std::unordered_map<uint64_t, size_t> contactIndex_;
    std::vector<ContactEvent> events_;
    std::vector<PhysicsBody*> wakeAfterEvents_;
    mutable std::vector<void*> queryScratch_;
};

}  // namespace eng
