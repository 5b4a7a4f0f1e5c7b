/*
 * Turns a screen point into the scene object hit by a camera ray.
 */
#include "engine/ui/physics_picker.h"

#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"

namespace eng {

std::function<GameObject*(glm::vec2)> MakePhysicsPicker(uint32_t layerMask, float maxDistance) {
    return [layerMask, maxDistance](glm::vec2 screen) -> GameObject* {
        // Camera and world are looked up on every call, so the returned function captures no
        // pointer that could outlive them.
        Camera* cam = Camera::main();
        PhysicsWorld* physics = PhysicsWorld::Current();
        if (!cam || !physics) return nullptr;
        const Ray ray = cam->ScreenPointToRay(screen);
        RaycastHit hit;
        if (!physics->Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask)) return nullptr;
        return hit.gameObject;
    };
}

}  // namespace eng
