#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_body.h"

namespace eng {
namespace {

// Bullet's world advanced in a fixed number of equal substeps. Bullet's own substepping counts
// substeps off an accumulated clock, which float rounding can leave one short or one over; this
// takes the same substeps every time. Forces and gravity act on every substep and are cleared
// after the last; a kinematic body moves with the speed of its whole move over the step.
class SubsteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void Step(btScalar dt, int substeps) {
        // Bullet derives a kinematic body's velocity from its last interpolation pose, its current
        // pose and dt. This runs once with the full dt, before the loop; with h instead, the speed
        // would come out three times too high at three substeps.
        saveKinematicState(dt);
        applyGravity();
        // A step of 0.02 s in 3 substeps gives h of about 0.00667 s. The count must be above zero.
        const btScalar h = dt / static_cast<btScalar>(substeps);
        for (int i = 0; i < substeps; ++i) internalSingleStepSimulation(h);
        clearForces();
    }
};

// Bullet's pools of contact manifolds and pair algorithms, taken whole at start-up (about 0.9 KB
// and 0.2 KB an entry). Bullet's default of 4,096 each is 4.4 MB; a board of 150 tiles keeps well
// under 1,024 pairs in touch, and a larger pile takes the rest from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

// Bullet's world and its helpers, kept out of the public header.
struct BulletState {
    // Members are built in this order and destroyed in reverse, and the world keeps pointers to
    // the four helpers above it, so it has to stay below them.
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SubsteppedWorld world{&dispatcher, &broadphase, &solver, &config};
    // Shared by bodies that have a Rigidbody but no collider; Bullet needs some shape on every
    // body.
    btEmptyShape emptyShape;
};

namespace {

// Bits for Bullet's broadphase filter: a pair forms only if each side's group is in the other
// side's mask. AddToBullet picks them.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;   // static colliders and kinematic bodies
constexpr int kGroupTrigger = 4;  // pairs with nothing
// A manifold point counts as touching within this distance (m). Bullet's solver already acts on
// points this close (it stops a falling body just short of the floor), so a tighter margin would
// report the impact one step late, with the speed already gone.
constexpr float kContactMargin = 0.02f;
// How long a body must stay below its sleep threshold before it sleeps by itself (s).
constexpr float kSleepDelay = 0.4f;
// Bullet substeps per fixed step. In one 0.02 s step a deep pile under strong gravity (1,000 tiles
// 0.3 thick under four times the world gravity) sinks into itself faster than 10 solver
// iterations push it apart: it shrinks to half its height, its bottom layer is pressed 0.25 into
// the floor and it never comes to rest. At a third of the step it stands up, half as many pairs
// touch, most of it sleeps within 20 s, and a step of the lively pile costs less than before.
// One substep while nothing is fast or deep was measured too: the pile then stays awake and a
// deal of 150 tiles costs twice as much a frame, so every step takes three.
constexpr int kSubsteps = 3;
// Per-body friction; Bullet multiplies the two, so two bodies meet with about 0.6.
constexpr float kFriction = 0.7746f;
// Floor for half an edge, so a collider of size zero still becomes a box with some thickness.
constexpr float kMinHalfExtent = 1e-4f;
// Raycast cuts longer distances to this, so an infinite distance still gives a finite end point.
constexpr float kMaxRayDistance = 1e5f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Makes a world scale usable for shapes: signs are dropped, and zero, tiny or non-finite parts
// become 0.0001. A scale of (-2, 0, 1) gives (2, 0.0001, 1). BuildShape and SyncBody must both use
// it, or the comparison in SyncBody would see a change that is not there.
glm::vec3 ClampScale(const glm::vec3& s) {
    glm::vec3 a = glm::abs(s);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(a[i]) || a[i] < 1e-4f) a[i] = 1e-4f;
    return a;
}

// Scaled half edges of a collider's box and, if asked for, its scaled centre in the body's frame.
// A size of (1, 2, 1) at scale (2, 1, 1) gives (1, 1, 0.5). The scale is expected to come from
// ClampScale.
glm::vec3 HalfExtents(const Collider* c, const glm::vec3& scale, glm::vec3* centerOut) {
    glm::vec3 center, size;
    c->GetBox(center, size);
    if (centerOut) *centerOut = center * scale;
    return glm::max(0.5f * glm::abs(size) * scale, glm::vec3(kMinHalfExtent));
}

// A thinnest half extent of 0.15 gives a margin of 0.03; from 0.2 upward the margin stays at 0.04.
std::unique_ptr<btBoxShape> MakeBox(const glm::vec3& half) {
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    const float minHalf = std::min({half.x, half.y, half.z});
    // Bullet keeps the margin inside the box; it must stay well under the thinnest half extent.
    box->setMargin(std::min(0.04f, 0.2f * minHalf));
    return box;
}

// Layer 3 with mask 8 passes, since 8 >> 3 is 1. Layers outside 0 to 31 are refused first, because
// shifting a 32-bit value by 32 or more, or by a negative count, is undefined.
bool LayerInMask(const GameObject* o, uint32_t mask) {
    const int layer = o->layer;
    if (layer < 0 || layer >= 32) return false;
    return (mask >> layer) & 1u;
}

// Body-level filter shared by the ray and sphere queries. Bodies without colliders are refused
// because a hit has to name one. The trigger flag is set only when no solid collider is present,
// so a mixed body passes here even when triggers are not wanted.
bool BodyAccepts(const PhysicsBody* b, uint32_t mask, bool hitTriggers) {
    if (!b || b->dead || b->colliders.empty()) return false;
    if (!hitTriggers && b->trigger) return false;
    return LayerInMask(b->object, mask);
}

// Closest-hit callback that filters by layer and trigger and remembers which child was hit.
// needsCollision replaces Bullet's group and mask test altogether; with that test, triggers could
// be missed, as their mask is 0.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return BodyAccepts(static_cast<const PhysicsBody*>(co->getUserPointer()), mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in this field. Bullet reports a hit
        // only when it is closer than the one before, so the last index stored belongs to the
        // closest hit. A plain box has no shape info and leaves -1.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;
    uint32_t mask_;
    bool triggers_;
};

// Gathers the objects whose bounds meet a query box; the layer, trigger and exact shape tests
// follow in OverlapSphereNonAlloc.
struct AabbCollect : btBroadphaseAabbCallback {
    explicit AabbCollect(std::vector<void*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(proxy->m_clientObject);
        return true;
    }
    std::vector<void*>& out_;
};

}  // namespace

// At most one of these two is true, and both are false for a static body, which has no Rigidbody.
bool PhysicsBody::dynamic() const { return rigidbody && !rigidbody->isKinematic(); }
bool PhysicsBody::kinematic() const { return rigidbody && rigidbody->isKinematic(); }

// ---------------------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld() : PhysicsWorld(World::Current()) {}

PhysicsWorld::PhysicsWorld(World& world) : world_(&world), bt_(std::make_unique<BulletState>()) {
    bt_->world.setGravity(ToBt(gravity_));
    // Sleeping is ours (a sleeper is made static), so Bullet's islands serve no purpose: one solver
    // pass over every contact spares sorting them into islands and a call per island, about a
    // tenth of a step of a lively 1,000-tile pile, and the pile sleeps as before.
    bt_->world.getSimulationIslandManager()->setSplitIslands(false);
    // Sleeping bodies keep their boxes; only moving ones need new bounds each step.
    bt_->world.setForceUpdateAllAabbs(false);
    contacts_.reserve(256);
    events_.reserve(256);
    queryScratch_.reserve(64);
    // Components enabled before the system existed join now, in creation order.
    for (Collider* c : world.FindObjectsOfType<Collider>())
        if (c->enabled() && !c->physics_) AddCollider(c);
    for (Rigidbody* rb : world.FindObjectsOfType<Rigidbody>())
        if (rb->enabled() && !rb->physics_) AddRigidbody(rb);
}

// Components can outlive the system, so their back pointers are cleared first; a later
// Collider::OnDisable then finds null and does nothing. Each body must also leave Bullet's world
// before bodies_ frees it, since that world holds raw pointers.
PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_) {
        for (Collider* c : b->colliders) c->physics_ = nullptr;
        if (b->rigidbody) {
            b->rigidbody->physics_ = nullptr;
            b->rigidbody->body_ = nullptr;
        }
        RemoveFromBullet(b.get());
    }
    contacts_.clear();
    bodies_.clear();
    dead_.clear();
}

PhysicsWorld* PhysicsWorld::Current() {
    if (!World::HasCurrent()) return nullptr;
    return World::Current().GetSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    if (!Finite(g)) {
        Log::Warning("[Physics] gravity must be finite; kept " + std::to_string(gravity_.y));
        return;
    }
    gravity_ = g;
    bt_->world.setGravity(ToBt(g));
    // Bodies ignore the world's gravity and carry their own, so the new value has to be given to
    // each one. Sleepers are not woken by this.
    for (auto& b : bodies_) ApplySettings(b.get());
}

int PhysicsWorld::sleepingCount() const {
    int n = 0;
    for (const auto& b : bodies_) n += b->sleeping ? 1 : 0;
    return n;
}

// ---- membership ------------------------------------------------------------------------------
PhysicsBody* PhysicsWorld::FindOrCreateBody(GameObject* obj) {
    auto it = byObject_.find(obj);
    if (it != byObject_.end()) return it->second;
    auto b = std::make_unique<PhysicsBody>();
    // Ids count up in creation order. ScanContacts sorts each pair by id and builds its key from
    // them, and a rebuild keeps the id, so a contact can carry on through it.
    b->id = nextId_++;
    b->object = obj;
    b->index = bodies_.size();
    // The map, contact records and Bullet's user pointer hold this raw address. It stays valid
    // when bodies_ grows or is reordered, because the vector moves only the owning pointers.
    PhysicsBody* raw = b.get();
    bodies_.push_back(std::move(b));
    byObject_[obj] = raw;
    return raw;
}

// Registering twice does nothing. The order of the collider list is also the order of the
// compound's children, which is how hits and contacts find their collider again.
void PhysicsWorld::AddCollider(Collider* c) {
    if (c->physics_ == this) return;
    c->physics_ = this;
    PhysicsBody* b = FindOrCreateBody(c->gameObject());
    b->colliders.push_back(c);
    RebuildBody(c->gameObject());
}

// Does nothing if the collider is not registered here, so OnDisable followed by
// OnComponentDestroyed is harmless. A body that still has a Rigidbody stays and is rebuilt, if
// need be with the empty shape; otherwise it goes with its last collider.
void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->physics_ != this) return;
    c->physics_ = nullptr;
    auto it = byObject_.find(c->gameObject());
    if (it == byObject_.end()) return;
    PhysicsBody* b = it->second;
    auto& cs = b->colliders;
    cs.erase(std::remove(cs.begin(), cs.end(), c), cs.end());
    if (cs.empty() && !b->rigidbody)
        MaybeDropBody(b);
    else
        RebuildBody(c->gameObject());
}

void PhysicsWorld::AddRigidbody(Rigidbody* rb) {
    if (rb->physics_ == this) return;
    PhysicsBody* b = FindOrCreateBody(rb->gameObject());
    if (b->rigidbody && b->rigidbody != rb) {
        Log::Warning("[Physics] \"" + rb->gameObject()->name + "\" has a second Rigidbody; it is ignored");
        return;
    }
    // These links come before the rebuild, because dynamic() and kinematic() read the body's
    // Rigidbody to choose how it is set up.
    rb->physics_ = this;
    rb->body_ = b;
    b->rigidbody = rb;
    RebuildBody(rb->gameObject());
    // Velocities set before registration are applied after RebuildBody, which would have zeroed
    // them. Frozen axes are masked: (3, 4, 0) with FreezePositionY becomes (3, 0, 0). A kinematic
    // body does not take them, yet the pending values are cleared either way.
    if (b->body && !b->kinematic()) {
        b->body->setLinearVelocity(ToBt(rb->pendingVelocity_) * b->body->getLinearFactor());
        b->body->setAngularVelocity(ToBt(rb->pendingAngularVelocity_) * b->body->getAngularFactor());
    }
    rb->pendingVelocity_ = rb->pendingAngularVelocity_ = glm::vec3(0.0f);
}

// Unlinks the Rigidbody before rebuilding, so the colliders that remain come back as a static
// body. A body without colliders is dropped.
void PhysicsWorld::RemoveRigidbody(Rigidbody* rb) {
    if (rb->physics_ != this) return;
    PhysicsBody* b = rb->body_;
    rb->physics_ = nullptr;
    rb->body_ = nullptr;
    if (!b || b->rigidbody != rb) return;
    b->rigidbody = nullptr;
    if (b->colliders.empty())
        MaybeDropBody(b);
    else
        RebuildBody(b->object);
}

void PhysicsWorld::OnComponentDestroyed(Component* c) {
    // OnDisable normally did this already; this covers components destroyed without it.
    if (auto* col = dynamic_cast<Collider*>(c)) {
        RemoveCollider(col);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
        RemoveRigidbody(rb);
    }
}

// Drops the body without asking; callers check beforehand that neither a collider nor a Rigidbody
// is left. Contact records, queued events and the wake list may still point at it, so ownership
// moves to dead_ instead of ending here.
void PhysicsWorld::MaybeDropBody(PhysicsBody* b) {
    RemoveFromBullet(b);
    b->dead = true;
    // Bodies that rested on this one must not go on sleeping in mid-air; WakePartnersIfNeeded
    // finds them in the next step.
    partnersToWake_ = true;
    if (b->rigidbody) {
        b->rigidbody->body_ = nullptr;
        b->rigidbody->physics_ = nullptr;
        b->rigidbody = nullptr;
    }
    byObject_.erase(b->object);
    // Removal by swapping with the last entry: dropping index 1 of 5 moves the body at 4 to 1 and
    // corrects its index. If the body is already last, it is only popped.
    const size_t i = b->index;
    std::unique_ptr<PhysicsBody> owned = std::move(bodies_[i]);
    if (i != bodies_.size() - 1) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    dead_.push_back(std::move(owned));
}

// ---- building --------------------------------------------------------------------------------
void PhysicsWorld::BuildShape(PhysicsBody* b) {
    // Noted so that SyncBody can tell a change of scale, which needs a new shape, from a plain
    // move.
    b->scale = ClampScale(b->object->transform().lossyScale());
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> children;
    glm::vec3 center0(0.0f);
    if (b->colliders.size() == 1) HalfExtents(b->colliders[0], b->scale, &center0);
    if (b->colliders.empty()) {
        shape.reset();  // the shared empty shape
    } else if (b->colliders.size() == 1 && center0 == glm::vec3(0.0f)) {
        // One box centred on the object needs no compound. Bullet then reports child index -1,
        // which readers of contacts and ray hits turn into 0.
        shape = MakeBox(HalfExtents(b->colliders[0], b->scale, nullptr));
    } else {
        // Used for several colliders or for one that is off centre. The compound does not own its
        // children, so they are kept in a list that lives as long as it does.
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->colliders.size()));
        for (Collider* c : b->colliders) {
            glm::vec3 center;
            const glm::vec3 half = HalfExtents(c, b->scale, &center);
            children.push_back(MakeBox(half));
            btTransform local;
            local.setIdentity();
            local.setOrigin(ToBt(center));
            compound->addChildShape(local, children.back().get());
        }
        shape = std::move(compound);
    }
    btCollisionShape* use = shape ? shape.get() : &bt_->emptyShape;
    // The body is switched to the new shape before b->shape is replaced below, since that
    // assignment frees the old one. RebuildBody has already taken the body out of Bullet's world
    // by now.
    if (b->body) {
        b->body->setCollisionShape(use);
    } else {
        // Starts with zero mass and no motion state: ApplySettings gives the mass, and poses are
        // read from and written to the body directly.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, use, btVector3(0, 0, 0));
        b->body = std::make_unique<btRigidBody>(info);
        // The way back from a Bullet object to our body, used by the contact scan and by queries.
        b->body->setUserPointer(b);
    }
    b->shape = std::move(shape);
    b->children = std::move(children);
}

// Builds the body anew from its components and the object's current transform, and leaves it
// awake. The order matters: read the velocities, leave Bullet, change shape and settings, give the
// velocities back, and join again.
void PhysicsWorld::RebuildBody(GameObject* obj) {
    auto it = byObject_.find(obj);
    if (it == byObject_.end()) return;
    PhysicsBody* b = it->second;
    // Velocities survive a rebuild of a dynamic body; a kinematic switch starts from rest.
    btVector3 v(0, 0, 0), w(0, 0, 0);
    const bool wasDynamic = b->body && b->inBullet && !(b->body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) &&
                            b->body->getInvMass() > 0.0f;
    if (wasDynamic && b->dynamic() && !b->sleeping) {
        v = b->body->getLinearVelocity();
        w = b->body->getAngularVelocity();
    }
    // Leaving Bullet also discards the pair's manifolds. The contact record stays, so if the two
    // touch again in the next step they get a stay event and not a second enter.
    if (b->inBullet) {
        RemoveFromBullet(b);
        b->wakePartners = true;
        partnersToWake_ = true;
    }
    BuildShape(b);
    // A body without colliders counts as a trigger, so it still moves but pairs with nothing.
    b->trigger = b->colliders.empty() ||
                 std::all_of(b->colliders.begin(), b->colliders.end(), [](Collider* c) { return c->isTrigger(); });
    Transform& tr = obj->transform();
    const glm::vec3 pos = tr.position();
    const glm::quat rot = tr.rotation();
    btTransform t(ToBt(rot), ToBt(pos));
    b->body->setWorldTransform(t);
    // Both poses are set alike, so a kinematic body gets no speed from the jump to its new pose.
    b->body->setInterpolationWorldTransform(t);
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->clearForces();
    // Previous and current pose are made equal, so Draw does not blend across the rebuild.
    b->prevPos = b->curPos = pos;
    b->prevRot = b->curRot = rot;
    b->stamp = tr.hierarchyStamp();
    b->sleeping = false;
    b->stillTime = 0.0f;
    b->moveTargetSet = false;
    ApplySettings(b);
    if (b->dynamic()) {
        // Comes after ApplySettings, which sets the factors; a velocity along a newly frozen axis
        // is lost here.
        b->body->setLinearVelocity(v * b->body->getLinearFactor());
        b->body->setAngularVelocity(w * b->body->getAngularFactor());
    }
    // Must come last: on adding, Bullet sorts a body into its moving list by the flags it has at
    // that moment, and the group depends on the trigger state.
    AddToBullet(b);
}

// Writes all of a body's Bullet settings from its components' current state, so it can be repeated
// at any time. Position and sleep state are left alone.
void PhysicsWorld::ApplySettings(PhysicsBody* b) {
    btRigidBody* body = b->body.get();
    if (!body) return;
    Rigidbody* rb = b->rigidbody;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setFriction(kFriction);
    body->setRestitution(0.0f);
    // Sleeping is decided here, not by Bullet: thresholds of zero keep its own timer idle.
    body->setSleepingThresholds(0.0f, 0.0f);
    // Drag is applied in SyncBody, so Bullet must not damp a second time.
    body->setDamping(0.0f, 0.0f);
    // Keeps Bullet from giving the world's gravity to the body when it is added; the body's own is
    // set further down, which lets useGravity differ between bodies.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    if (!rb) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        body->setLinearFactor(btVector3(1, 1, 1));
        body->setAngularFactor(btVector3(1, 1, 1));
    } else if (rb->isKinematic()) {
        // setMassProps with zero mass marks the body static, so the flags are written after it.
        // The other way round, a kinematic body would end up static as well.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setLinearFactor(btVector3(1, 1, 1));
        body->setAngularFactor(btVector3(1, 1, 1));
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float m = rb->mass();
        btVector3 inertia(0, 0, 0);
        // For a unit cube each axis has m * (1 + 1) / 12 = m / 6, so a mass of 3 gives 0.5.
        if (b->colliders.empty()) {
            // No shape: the inertia of a unit cube keeps the body turning sensibly.
            inertia = btVector3(1, 1, 1) * (m / 6.0f);
        } else {
            body->getCollisionShape()->calculateLocalInertia(m, inertia);
        }
        // Kept on our side because a sleeper's inertia in Bullet is zero. WakeBody restores it
        // from here, and the energy test in FixedStep uses it.
        b->localInertia = inertia;
        const uint32_t k = rb->constraints();
        using namespace RigidbodyConstraints;
        const btVector3 lin((k & FreezePositionX) ? 0 : 1, (k & FreezePositionY) ? 0 : 1, (k & FreezePositionZ) ? 0 : 1);
        const btVector3 ang((k & FreezeRotationX) ? 0 : 1, (k & FreezeRotationY) ? 0 : 1, (k & FreezeRotationZ) ? 0 : 1);
        body->setLinearFactor(lin);
        body->setAngularFactor(ang);
        // Bullet's factors act on forces and impulses, not on speed already present, so motion
        // along a newly frozen axis is removed here.
        body->setLinearVelocity(body->getLinearVelocity() * lin);
        body->setAngularVelocity(body->getAngularVelocity() * ang);
        if (b->sleeping) {
            // A sleeper is held immovable; WakeBody gives it its mass back.
            body->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        } else {
            body->setCollisionFlags(flags);
            body->setMassProps(m, inertia);
            // setMassProps changes the inertia in body axes only; this carries it over to the
            // world axes for the present rotation.
            body->updateInertiaTensor();
            // A body that was static or kinematic before can still have one of these states, and
            // neither would let it take part as a normal awake body.
            const int state = body->getActivationState();
            if (state == ISLAND_SLEEPING || state == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        }
        // Bullet turns the acceleration into a force with the current mass, so the mass has to be
        // set first. A sleeper has none, which is why WakeBody sets gravity again.
        body->setGravity(rb->useGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
        // Half extents (0.5, 0.15, 0.5) give a threshold of 0.15 and a sphere of radius 0.12. A
        // sweep then starts when one substep moves the body more than 0.15; with a 0.02 s step
        // that is above 22.5 units per second.
        if (rb->collisionDetectionMode() == CollisionDetectionMode::Continuous && !b->colliders.empty()) {
            const glm::vec3 half = HalfExtents(b->colliders[0], b->scale, nullptr);
            const float minHalf = std::min({half.x, half.y, half.z});
            body->setCcdMotionThreshold(minHalf);
            body->setCcdSweptSphereRadius(0.8f * minHalf);
        } else {
            // Zero switches Bullet's sweep off, also after a change back from Continuous.
            body->setCcdMotionThreshold(0.0f);
            body->setCcdSweptSphereRadius(0.0f);
        }
    }
}

void PhysicsWorld::AddToBullet(PhysicsBody* b) {
    if (b->inBullet || !b->body) return;
    int group, mask;
    // Triggers are tested first, because a Rigidbody with only trigger colliders is dynamic too
    // and would otherwise collide. With mask 0 they form no pairs but stay in the broadphase,
    // where queries find them.
    if (b->trigger) {
        group = kGroupTrigger;
        mask = 0;
    } else if (b->dynamic()) {
        group = kGroupDynamic;
        mask = kGroupDynamic | kGroupStatic;
    } else {
        group = kGroupStatic;
        // Static and kinematic bodies list only dynamic ones, so no pairs form among themselves.
        mask = kGroupDynamic;
    }
    bt_->world.addRigidBody(b->body.get(), group, mask);
    b->inBullet = true;
}

void PhysicsWorld::RemoveFromBullet(PhysicsBody* b) {
    if (!b->inBullet) return;
    // Bullet only tracks bodies added as movable in its list of moving bodies; re-adding a sleeper
    // must find it movable again, so the mass comes back first.
    if (b->sleeping) WakeBody(b);
    bt_->world.removeRigidBody(b->body.get());
    b->inBullet = false;
}

// ---- sleeping --------------------------------------------------------------------------------
void PhysicsWorld::WakeBody(PhysicsBody* b) {
    // Reset even for a body that is awake, so each wake call gives it the full sleep delay again.
    b->stillTime = 0.0f;
    if (!b->sleeping || !b->body || !b->rigidbody) return;
    b->sleeping = false;
    btRigidBody* body = b->body.get();
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    // Mass comes before gravity here as in ApplySettings, since Bullet computes the gravity force
    // from it.
    body->setMassProps(b->rigidbody->mass(), b->localInertia);
    body->updateInertiaTensor();
    body->setGravity(b->rigidbody->useGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0.0f);
}

// Puts an awake dynamic body to rest. Zero mass makes it immovable to the solver, while it keeps
// its group and so still collides with awake bodies. WakeBody undoes this.
void PhysicsWorld::SleepBody(PhysicsBody* b) {
    if (b->sleeping || !b->body || !b->dynamic()) return;
    btRigidBody* body = b->body.get();
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    body->setMassProps(0.0f, btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
    b->sleeping = true;
    b->stillTime = 0.0f;
    // With equal poses there is nothing left to blend, and the body does not slide when it is
    // woken later.
    b->prevPos = b->curPos;
    b->prevRot = b->curRot;
}

// ---- the step --------------------------------------------------------------------------------
void PhysicsWorld::SyncTransforms() {
    // Drawn poses must go first: their writes changed the stamps, and SyncBody would take them for
    // moves by game code and teleport the bodies.
    RestoreSimulatedPoses();
    const float dt = world_->time().fixedDeltaTime;
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i].get(), dt);
}

void PhysicsWorld::SyncBody(PhysicsBody* b, float /*dt*/) {
    Transform& tr = b->object->transform();
    // b->stamp was noted after our last read or write, so a difference means that something else
    // has changed the pose or the scale since.
    if (tr.hierarchyStamp() != b->stamp) {
        if (ClampScale(tr.lossyScale()) != b->scale) {
            RebuildBody(b->object);  // re-reads the pose; velocities kept
            return;
        }
        const btTransform t(ToBt(tr.rotation()), ToBt(tr.position()));
        btRigidBody* body = b->body.get();
        body->setWorldTransform(t);
        if (!b->kinematic()) {
            // A teleport: no sweep, no interpolation across it. (A kinematic body keeps its old
            // interpolation pose so Bullet derives the speed of the move.)
            body->setInterpolationWorldTransform(t);
            b->prevPos = b->curPos = tr.position();
            b->prevRot = b->curRot = tr.rotation();
            if (b->dynamic()) WakeBody(b);
        }
        // Bullet refreshes bounds only for active bodies here, so a moved static one would keep
        // its old box and be missed by contacts and queries.
        bt_->world.updateSingleAabb(body);
        b->wakePartners = true;
        partnersToWake_ = true;
        b->stamp = tr.hierarchyStamp();
    }
    if (b->moveTargetSet) {
        const btTransform t(ToBt(b->moveTargetRot), ToBt(b->moveTargetPos));
        btRigidBody* body = b->body.get();
        body->setWorldTransform(t);
        // A dynamic body jumps to its target and the request ends here. A kinematic one keeps its
        // old interpolation pose and the request, because Bullet needs the first to derive a speed
        // and FixedStep writes the transform after the simulation.
        if (b->dynamic()) {
            body->setInterpolationWorldTransform(t);
            b->prevPos = b->curPos = b->moveTargetPos;
            b->prevRot = b->curRot = b->moveTargetRot;
            WakeBody(b);
            b->moveTargetSet = false;
        }
        bt_->world.updateSingleAabb(body);
        b->wakePartners = true;
        partnersToWake_ = true;
    }
    if (b->dynamic() && !b->sleeping) {
        btRigidBody* body = b->body.get();
        const float dt = world_->time().fixedDeltaTime;
        // Damping as v / (1 + c*dt): stable for any drag.
        const float ld = 1.0f / (1.0f + b->rigidbody->drag() * dt);
        // An angular drag of 5 with a 0.02 s step gives 1 / 1.1, so about 0.909 of the spin is
        // left.
        const float ad = 1.0f / (1.0f + b->rigidbody->angularDrag() * dt);
        body->setLinearVelocity(body->getLinearVelocity() * ld);
        body->setAngularVelocity(body->getAngularVelocity() * ad);
        // Saved before the solver runs, because afterwards an impact has already taken the speed
        // that enter and stay events should report.
        b->preVel = ToGlm(body->getLinearVelocity());
        b->preAngVel = ToGlm(body->getAngularVelocity());
    } else {
        b->preVel = b->preAngVel = glm::vec3(0.0f);
    }
}

// Wakes the sleepers that touched a body which was moved, rebuilt or dropped. It goes by our
// contact records, since Bullet's manifolds for such a body may be gone. Dead bodies in the
// records are still in memory at this point.
void PhysicsWorld::WakePartnersIfNeeded() {
    if (!partnersToWake_) return;
    partnersToWake_ = false;
    for (const ContactRecord& r : contacts_) {
        const bool aGone = r.a->dead || r.a->wakePartners;
        const bool bGone = r.b->dead || r.b->wakePartners;
        if (aGone && !r.b->dead) WakeBody(r.b);
        if (bGone && !r.a->dead) WakeBody(r.a);
    }
    // Cleared only after the loop, because one body can appear in several records.
    for (auto& b : bodies_) b->wakePartners = false;
}

void PhysicsWorld::FixedStep(float dt) {
    // Written this way round so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    ++step_;
    // Syncing comes first because it sets the flags that WakePartnersIfNeeded reads.
    SyncTransforms();
    WakePartnersIfNeeded();
    // With every body asleep or static Bullet has nothing to move and no contact to find.
    bool anyAwake = false;
    // Kinematic bodies count as awake even while they stand still.
    for (size_t i = 0; i < bodies_.size() && !anyAwake; ++i) anyAwake = bodies_[i]->awake();
    // Always the same substeps of dt: the same inputs give the same result.
    if (anyAwake) bt_->world.Step(dt, kSubsteps);

    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody* b = bodies_[i].get();
        Transform& tr = b->object->transform();
        btRigidBody* body = b->body.get();
        if (b->dynamic() && !b->sleeping) {
            btVector3 w = body->getAngularVelocity();
            const float maxW = b->rigidbody->maxAngularVelocity();
            // Shortens the spin but keeps its axis: a limit of 7 and a spin of 14 give a factor of
            // 0.5. Comparing squares avoids a root in the usual case and a division by zero
            // length.
            if (w.length2() > maxW * maxW) {
                w *= maxW / w.length();
                body->setAngularVelocity(w);
            }
            const btTransform& t = body->getWorldTransform();
            b->prevPos = b->curPos;
            b->prevRot = b->curRot;
            b->curPos = ToGlm(t.getOrigin());
            b->curRot = glm::normalize(ToGlm(t.getRotation()));
            tr.SetPositionAndRotation(b->curPos, b->curRot);
            // Noted right after our own write; without it the next SyncBody would treat the
            // simulated pose as a teleport and wake the body's neighbours.
            b->stamp = tr.hierarchyStamp();
            const float thr = b->rigidbody->sleepThreshold();
            // Kinetic energy per unit mass; the spin counts with the body's inertia, in body axes.
            const btVector3 wBody = w * body->getWorldTransform().getBasis();
            // Example: speed 0.1, mass 2, inertia 1/3 and a spin of 0.3 about one axis give 0.5 *
            // (0.01 + 0.09 / 3 / 2) = 0.0125.
            const float energy = 0.5f * (body->getLinearVelocity().length2() +
                                         (wBody * wBody).dot(b->localInertia) / b->rigidbody->mass());
            // A threshold of zero keeps the body from falling asleep by itself.
            if (thr > 0.0f && energy < thr) {
                b->stillTime += dt;
                // At 0.02 s a step the delay of 0.4 s is 20 steps; the small addend keeps a
                // rounded sum from needing one more.
                if (b->stillTime + 1e-6f >= kSleepDelay) SleepBody(b);
            } else {
                b->stillTime = 0.0f;
            }
        } else if (b->kinematic() && b->moveTargetSet) {
            // Bullet has used the target by now, so the transform follows. The old pose is kept as
            // the previous one, which lets Draw blend the move.
            b->moveTargetSet = false;
            b->prevPos = b->curPos;
            b->prevRot = b->curRot;
            b->curPos = b->moveTargetPos;
            b->curRot = b->moveTargetRot;
            tr.SetPositionAndRotation(b->curPos, b->curRot);
            b->stamp = tr.hierarchyStamp();
        } else if (b->kinematic()) {
            // A kinematic body moved through its transform, or not at all, is shown where it is,
            // without blending.
            b->prevPos = b->curPos = tr.position();
            b->prevRot = b->curRot = tr.rotation();
        }
    }
    // With everything at rest and nothing removed no contact can begin, end or stay.
    if (anyAwake || !dead_.empty()) ScanContacts();
    // Freed after the scan has dropped their records and before delivery. Bodies that callbacks
    // drop wait in dead_ for the next step, so the events still queued can test their dead flag.
    FreeDeadBodies();
    DispatchEvents();
}

// With preStep, a dynamic body gives the speed it had before the solver ran. Kinematic bodies give
// the one Bullet derived from their move; static, sleeping and dead ones give zero.
glm::vec3 PhysicsWorld::BodyVelocity(const PhysicsBody* b, bool preStep) const {
    if (b->dead || !b->body) return glm::vec3(0.0f);
    if (b->kinematic()) return ToGlm(b->body->getLinearVelocity());
    if (b->dynamic() && !b->sleeping) return preStep ? b->preVel : ToGlm(b->body->getLinearVelocity());
    return glm::vec3(0.0f);
}

// Adds the part due to spin, w x r: a spin of 2 about z, at 0.5 along x from the centre, gives 1
// along y.
glm::vec3 PhysicsWorld::PointVelocity(const PhysicsBody* b, const glm::vec3& p, bool preStep) const {
    if (b->dead || !b->body) return glm::vec3(0.0f);
    const glm::vec3 r = p - ToGlm(b->body->getWorldTransform().getOrigin());
    if (b->kinematic()) {
        return ToGlm(b->body->getLinearVelocity()) + glm::cross(ToGlm(b->body->getAngularVelocity()), r);
    }
    if (b->dynamic() && !b->sleeping) {
        if (preStep) return b->preVel + glm::cross(b->preAngVel, r);
        return ToGlm(b->body->getLinearVelocity()) + glm::cross(ToGlm(b->body->getAngularVelocity()), r);
    }
    return glm::vec3(0.0f);
}

// Compares Bullet's manifolds with the contact records and queues enter and stay events, then
// sweeps the records for contacts that have ended. Callbacks do not run here, so the lists cannot
// change under the loops.
void PhysicsWorld::ScanContacts() {
    btCollisionDispatcher& d = bt_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        auto* A = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
        auto* B = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
        if (!A || !B || A->dead || B->dead) continue;
        // Pairs at rest are not looked at: their contact simply carries on.
        if (!A->awake() && !B->awake()) continue;
        int best = -1;
        // Picks the deepest point within the margin; distances are negative where the boxes
        // overlap. A manifold can exist without any point this close, and then the pair does not
        // count as touching.
        float bestDist = kContactMargin;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const float dist = m->getContactPoint(j).getDistance();
            if (dist <= bestDist) {
                bestDist = dist;
                best = j;
            }
        }
        if (best < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        glm::vec3 point = 0.5f * (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB()));
        glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);  // from B to A
        int ia = pt.m_index0, ib = pt.m_index1;
        // The lower id always goes first, so a pair has one key whichever way Bullet orders it.
        // Swapping the bodies and turning the normal keeps it pointing from B to A.
        if (A->id > B->id) {
            std::swap(A, B);
            std::swap(ia, ib);
            normal = -normal;
        }
        // Boxes used without a compound report -1, which stands for the only collider.
        if (ia < 0 || ia >= static_cast<int>(A->colliders.size())) ia = 0;
        if (ib < 0 || ib >= static_cast<int>(B->colliders.size())) ib = 0;
        const glm::vec3 rel = BodyVelocity(B, true) - BodyVelocity(A, true);
        // Ids 3 and 7 give 3 * 2^32 + 7 = 12884901895.
        const uint64_t key = (static_cast<uint64_t>(A->id) << 32) | B->id;
        auto found = contactIndex_.find(key);
        EventKind kind;
        if (found == contactIndex_.end()) {
            contactIndex_.emplace(key, contacts_.size());
            contacts_.push_back(ContactRecord{A, B, key, step_, point, normal});
            kind = EventKind::Enter;
        } else {
            ContactRecord& r = contacts_[found->second];
            if (r.lastStep == step_) continue;  // a second manifold of the same pair
            r.lastStep = step_;
            r.point = point;
            r.normal = normal;
            kind = EventKind::Stay;
        }
        events_.push_back(ContactEvent{kind, A, B, ia, ib, point, normal, rel});
        if (A->sleeping || B->sleeping) {
            // A sleeper wakes by the speed at the contact point, which a spinning body has as well.
            const glm::vec3 atPoint = PointVelocity(B, point, true) - PointVelocity(A, point, true);
            const float e = 0.5f * glm::dot(atPoint, atPoint);
            // Waking waits until delivery is over, because a change of awake() now would affect
            // the remaining pairs and the sweep below. A closing speed of 1 at the point gives e =
            // 0.5.
            if (A->sleeping && e > A->rigidbody->sleepThreshold()) wakeAfterEvents_.push_back(A);
            if (B->sleeping && e > B->rigidbody->sleepThreshold()) wakeAfterEvents_.push_back(B);
        }
    }
    // Pairs not seen this step have ended, unless both sides rest.
    for (size_t i = 0; i < contacts_.size();) {
        ContactRecord& r = contacts_[i];
        bool drop = false;
        // Contacts with a dropped body end without an exit event.
        if (r.a->dead || r.b->dead) {
            drop = true;
        } else if (r.lastStep != step_ && (r.a->awake() || r.b->awake())) {
            // An exit reports the speed after the step, with which the two part, unlike the speed
            // before it in enter and stay.
            const glm::vec3 rel = BodyVelocity(r.b, false) - BodyVelocity(r.a, false);
            events_.push_back(ContactEvent{EventKind::Exit, r.a, r.b, 0, 0, r.point, r.normal, rel});
            drop = true;
        }
        if (!drop) {
            ++i;
            continue;
        }
        // The key is erased before r is overwritten by the last record. i stays put, because the
        // record moved into this place has not been checked yet.
        contactIndex_.erase(r.key);
        if (i != contacts_.size() - 1) {
            contacts_[i] = contacts_.back();
            contactIndex_[contacts_[i].key] = i;
        }
        contacts_.pop_back();
    }
}

// Relies on ScanContacts having run in this step, which FixedStep ensures whenever dead_ is not
// empty.
void PhysicsWorld::FreeDeadBodies() {
    // No record points at a dead body any more (the sweep above dropped them).
    dead_.clear();
}

void PhysicsWorld::DispatchEvents() {
    for (size_t i = 0; i < events_.size(); ++i) {
        const ContactEvent e = events_[i];
        // Tested before each side is told, since any callback, including the one for the first
        // side, may drop either body.
        if (e.a->dead || e.b->dead) continue;
        Deliver(e.a, e.b, e.colliderB, e.kind, e.point, e.normal, e.velocity);
        if (e.a->dead || e.b->dead) continue;
        // Both signs are turned, so each side gets a normal pointing from the other body towards
        // itself and the other's velocity relative to its own.
        Deliver(e.b, e.a, e.colliderA, e.kind, e.point, -e.normal, -e.velocity);
    }
    events_.clear();
    // Wakes the sleepers that were hit hard enough, leaving out those a callback has dropped.
    for (PhysicsBody* b : wakeAfterEvents_)
        if (!b->dead) WakeBody(b);
    wakeAfterEvents_.clear();
}

void PhysicsWorld::Deliver(PhysicsBody* self, PhysicsBody* other, int otherCollider, EventKind kind,
                           const glm::vec3& point, const glm::vec3& normal, const glm::vec3& relVel) {
    Collision c;
    c.gameObject = other->object;
    if (!other->colliders.empty()) c.collider = other->colliders[otherCollider];
    c.relativeVelocity = relVel;
    c.point = point;
    c.normal = normal;
    GameObject* obj = self->object;
    const auto& comps = obj->components();
    // Every component of the object hears it, enabled or not, so a disabled one can react by
    // enabling itself.
    for (size_t i = 0; i < comps.size(); ++i) {
        // A callback may have removed this body, in which case the remaining components are not
        // told.
        if (self->dead) return;
        Component* comp = comps[i].get();
        if (!comp->IsAlive()) continue;
        switch (kind) {
            case EventKind::Enter: comp->OnCollisionEnter(c); break;
            case EventKind::Stay: comp->OnCollisionStay(c); break;
            case EventKind::Exit: comp->OnCollisionExit(c); break;
        }
    }
}

// ---- interpolation ---------------------------------------------------------------------------
void PhysicsWorld::Draw() {
    // Blends between the last two simulated poses by the time left over: 0.005 s of a 0.02 s step
    // gives alpha 0.25, so a move from 1.0 to 1.4 is shown at 1.1.
    const TimeState& t = world_->time();
    const float alpha = t.fixedDeltaTime > 0.0f
                            ? std::clamp(static_cast<float>(t.fixedAccumulator / t.fixedDeltaTime), 0.0f, 1.0f)
                            : 1.0f;
    for (auto& up : bodies_) {
        PhysicsBody* b = up.get();
        if (!b->rigidbody || !b->rigidbody->interpolate() || b->sleeping) continue;
        if (b->prevPos == b->curPos && b->prevRot == b->curRot) continue;
        Transform& tr = b->object->transform();
        if (tr.hierarchyStamp() != b->stamp) continue;  // game code moved it; show that
        tr.SetPositionAndRotation(glm::mix(b->prevPos, b->curPos, alpha), glm::slerp(b->prevRot, b->curRot, alpha));
        // Kept apart from b->stamp, which still belongs to the simulated pose, so
        // RestoreSimulatedPoses can tell this write from a later one by game code.
        b->drawStamp = tr.hierarchyStamp();
        b->drawnInterpolated = true;
        posesInterpolated_ = true;
    }
}

// Code that runs after this reads simulated poses, not blended ones. SyncTransforms restores too,
// which costs nothing if it was already done.
void PhysicsWorld::DispatchInput() { RestoreSimulatedPoses(); }

void PhysicsWorld::RestoreSimulatedPoses() {
    if (!posesInterpolated_) return;
    posesInterpolated_ = false;
    for (auto& up : bodies_) {
        PhysicsBody* b = up.get();
        if (!b->drawnInterpolated) continue;
        b->drawnInterpolated = false;
        Transform& tr = b->object->transform();
        // The stamp then still differs from b->stamp, so the next SyncBody carries that write into
        // Bullet.
        if (tr.hierarchyStamp() != b->drawStamp) continue;  // written since drawing: that write wins
        tr.SetPositionAndRotation(b->curPos, b->curRot);
        b->stamp = tr.hierarchyStamp();
    }
}

// ---- queries ---------------------------------------------------------------------------------
bool PhysicsWorld::Accepts(const PhysicsBody* b, uint32_t layerMask, bool hitTriggers) const {
    return BodyAccepts(b, layerMask, hitTriggers);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool hitTriggers) const {
    // Cleared first, so a miss or refused input leaves no data from an earlier call.
    hit = RaycastHit{};
    const float len = glm::length(direction);
    // The negated comparison also refuses a length that is NaN. An infinite maxDistance is allowed
    // and is cut below.
    if (!Finite(origin) || !Finite(direction) || !(len > 1e-8f) || std::isnan(maxDistance)) {
        Log::Warning("[Physics] Raycast needs a finite origin and a non-zero direction; no hit");
        return false;
    }
    if (maxDistance <= 0.0f) return false;
    const float dist = std::min(maxDistance, kMaxRayDistance);
    // Unit length makes the distance independent of how long the given direction is.
    const glm::vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestRay cb(from, to, layerMask, hitTriggers);
    bt_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* b = static_cast<PhysicsBody*>(cb.m_collisionObject->getUserPointer());
    int child = cb.child;
    if (child < 0 || child >= static_cast<int>(b->colliders.size())) child = 0;
    hit.collider = b->colliders[child];
    hit.gameObject = b->object;
    hit.rigidbody = b->rigidbody;
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    // The fraction runs along the shortened ray: 0.25 of 40 is a distance of 10.
    hit.distance = cb.m_closestHitFraction * dist;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   bool hitTriggers) const {
    std::vector<Collider*> out;
    std::vector<Collider*> buf(std::max<size_t>(bodies_.size() * 2, 8));
    const int n = OverlapSphereNonAlloc(center, radius, buf.data(), static_cast<int>(buf.size()), layerMask, hitTriggers);
    out.assign(buf.begin(), buf.begin() + n);
    return out;
}

int PhysicsWorld::OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results, int maxResults,
                                        uint32_t layerMask, bool hitTriggers) const {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Warning("[Physics] OverlapSphere needs a finite centre and radius >= 0; nothing found");
        return 0;
    }
    if (!results || maxResults <= 0) return 0;
    // The list is shared by all sphere queries to save allocations, so two of them must not run at
    // the same time.
    queryScratch_.clear();
    AabbCollect cb(queryScratch_);
    const btVector3 r(radius, radius, radius);
    // Finds bodies whose bounds meet the cube around the sphere, which can be too many; the loop
    // below tests each box exactly.
    bt_->broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, cb);
    int count = 0;
    for (void* client : queryScratch_) {
        auto* co = static_cast<btCollisionObject*>(client);
        auto* b = static_cast<const PhysicsBody*>(co->getUserPointer());
        // Triggers are let through for the whole body here and judged for each collider below.
        if (!BodyAccepts(b, layerMask, true)) continue;
        const btTransform& t = co->getWorldTransform();
        const glm::quat rot = ToGlm(t.getRotation());
        const glm::vec3 origin = ToGlm(t.getOrigin());
        for (Collider* c : b->colliders) {
            if (!hitTriggers && c->isTrigger()) continue;
            glm::vec3 boxCenter;
            const glm::vec3 half = HalfExtents(c, b->scale, &boxCenter);
            // The sphere centre in the box's frame, then the nearest point of the box to it.
            const glm::vec3 local = glm::inverse(rot) * (center - origin) - boxCenter;
            const glm::vec3 nearest = glm::clamp(local, -half, half);
            const glm::vec3 d = local - nearest;
            // With a half extent of 0.5, a centre at 2 along x has its nearest point at 0.5, so a
            // radius of 1.5 just touches and counts. A centre inside the box has distance zero.
            if (glm::dot(d, d) > radius * radius) continue;
            results[count++] = c;
            // Stops when the buffer is full. Results come in broadphase order, so these are not
            // necessarily the nearest.
            if (count == maxResults) return count;
        }
    }
    return count;
}

}  // namespace eng
