#pragma once
// What a contact callback hears about the other body.
#include <glm/vec3.hpp>

#include "engine/core/ref.h"

namespace eng {

class GameObject;
class Component;

struct Collision {
    Ref<GameObject> gameObject;  // the other object
    Ref<Component> collider;     // the other collider
    glm::vec3 relativeVelocity{0.0f};  // other's velocity minus ours (centres, before the step), m/s
    glm::vec3 point{0.0f};       // a contact point in world space
    glm::vec3 normal{0.0f};      // contact normal, pointing from the other body to ours
};

}  // namespace eng
