/*
 * Checks new box centres and sizes before they are stored, and asks for a rebuild of the physics
 * body only when a value has really changed.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {
namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void BoxCollider::SetCenter(const glm::vec3& c) {
    if (!Finite(c)) {
        Log::Warning("[Physics] BoxCollider of \"" + gameObject()->name + "\": centre must be finite; unchanged");
        return;
    }
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
    // NaN fails every comparison, so the finite test is needed beside the sign tests. Zero passes;
    // HalfExtents later lifts it to 0.0001.
    if (!Finite(s) || s.x < 0.0f || s.y < 0.0f || s.z < 0.0f) {
        Log::Warning("[Physics] BoxCollider of \"" + gameObject()->name +
                     "\": size must be finite and not negative; unchanged");
        return;
    }
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

}  // namespace eng
