#pragma once
// Position, rotation and scale of a scene object, local to its parent and in the world.
// Euler angles are in degrees, applied z first, then x, then y, and read back in 0..360.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    // World scale, ignoring shear from rotated non-uniform parents.
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    glm::vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // Cached: rebuilt only when this transform or an ancestor was written (or re-parented) since.
    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    // Changes whenever this transform or one of its ancestors is written; lets systems (physics,
    // drawing) notice that game code moved an object.
    uint64_t hierarchyStamp() const;

    // Quaternion from Euler degrees (z, then x, then y) and back, angles in [0, 360).
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class World;
    // Every write takes the next number of one program-wide sequence, so "nothing on the chain was
    // written after N" is a comparison of the newest stamp on the chain with N.
    void Touch();
    uint64_t NewestStampOnChain() const;

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t stamp_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable uint64_t worldAt_ = 0;  // the sequence number when world_ was built; 0: never
};

}  // namespace eng
