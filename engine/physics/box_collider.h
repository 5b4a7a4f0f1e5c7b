#pragma once
// BoxCollider: an axis-aligned box in the object's local frame, scaled by the object's world scale.
#include "engine/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    // Centre of the box in local units (default the object's origin).
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    // Full edge lengths in local units (default 1 x 1 x 1); negative or non-finite sizes are refused.
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& s);

    void GetBox(glm::vec3& center, glm::vec3& size) const override {
        center = center_;
        size = size_;
    }

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace eng
