#pragma once
// Collider: the collision shape of a scene object. Without a Rigidbody on the same object it is
// static (it never moves unless game code writes its transform). A trigger collides with nothing;
// it is still found by Raycast and OverlapSphere when they ask for triggers.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    // True when the collider takes part in no contact (it is only found by queries).
    bool isTrigger() const { return isTrigger_; }
    // Switching to a trigger ends the collider's contacts (exits are reported on the next step) and
    // wakes the bodies that rested on it.
    void SetTrigger(bool trigger);
    // The enabled Rigidbody on the same object, or nullptr (the collider is then static).
    Rigidbody* attachedRigidbody() const;

    // The box this collider describes, in the object's local frame (before scale): centre and size.
    virtual void GetBox(glm::vec3& center, glm::vec3& size) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Rebuilds the body after a shape change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    PhysicsWorld* physics_ = nullptr;  // set while registered
};

}  // namespace eng
