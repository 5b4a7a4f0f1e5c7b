#pragma once
// The world picker for pointer input: the ray of the main camera through a screen point, cast into
// the physics world; the object of the nearest collider hit answers the press.
#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/layers.h"

namespace eng {

class GameObject;

// A picker over Camera::main() and PhysicsWorld::Current() of the world current at each call;
// nullptr when there is no camera, no physics, or nothing within `maxDistance` on `layerMask`.
std::function<GameObject*(glm::vec2 screenPoint)> MakePhysicsPicker(uint32_t layerMask = Layers::kEverything,
                                                                      float maxDistance = 1000.0f);

}  // namespace eng
