#pragma once
// Internal to engine/physics: the Bullet side of one simulated object.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

struct PhysicsBody {
    uint32_t id = 0;
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;     // nullptr: a static collider
    std::vector<Collider*> colliders;   // enabled colliders, in shape child order
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> children;  // of a compound shape
    btVector3 localInertia{0, 0, 0};
    size_t index = 0;  // in PhysicsWorld::bodies_
    bool dead = false;
    bool inBullet = false;
    bool trigger = false;
    bool sleeping = false;
    bool wakePartners = false;
    bool moveTargetSet = false;
    float stillTime = 0.0f;
    uint64_t stamp = 0;      // transform stamp after our last write or read
    uint64_t drawStamp = 0;  // stamp after the interpolated pose was written
    bool drawnInterpolated = false;
    glm::vec3 scale{1.0f};
    glm::vec3 prevPos{0.0f}, curPos{0.0f};
    glm::quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
    glm::vec3 preVel{0.0f}, preAngVel{0.0f};
    glm::vec3 moveTargetPos{0.0f};
    glm::quat moveTargetRot{1, 0, 0, 0};

    bool dynamic() const;    // has a non-kinematic rigidbody
    bool kinematic() const;  // has a kinematic rigidbody
    // Takes part in this step's motion: awake dynamic, or kinematic.
    bool awake() const { return kinematic() || (dynamic() && !sleeping); }
};

}  // namespace eng
