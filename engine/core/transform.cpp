/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parent chain. World setters convert back to local values, so apart from a cached matrix
 * only local ones are kept. Each write takes the next number of a program-wide counter, and the
 * matrix cache compares those numbers to know when it is stale.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace eng {
namespace {
// Starts at 1 so a fresh transform (stamp 0) never looks newer than a matrix built from it.
uint64_t g_lastStamp = 1;

// Brings an angle into [0, 360): -30 becomes 330 and 725 becomes 5.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod can land exactly on 360 after the correction for tiny negatives.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

void Transform::Touch() { stamp_ = ++g_lastStamp; }

uint64_t Transform::NewestStampOnChain() const {
    uint64_t newest = stamp_;
    for (const Transform* p = parent(); p; p = p->parent()) newest = std::max(newest, p->stamp_);
    return newest;
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Kept at unit length, since rotating a vector by a quaternion assumes it.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    return p->TransformPoint(localPosition_);
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    if (!p) return localRotation_;
    return glm::normalize(p->rotation() * localRotation_);
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return localScale_;
    return p->lossyScale() * localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    const Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const glm::quat& q) {
    const Transform* par = parent();
    // Undoes the parent's world rotation, so that parent times local gives q again.
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
    Touch();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Both tests matter: 0 means never built, and a newer stamp on this transform or an ancestor
    // makes the cached matrix stale.
    if (worldAt_ != 0 && NewestStampOnChain() <= worldAt_) return world_;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parent();
    world_ = p ? p->localToWorldMatrix() * m : m;
    // The counter's current value, not this transform's own stamp: later writes get a higher
    // number.
    worldAt_ = g_lastStamp;
    return world_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // Scale, rotate, then translate, the same order as in localToWorldMatrix.
    glm::vec3 v = localRotation_ * (localScale_ * local) + localPosition_;
    const Transform* p = parent();
    return p ? p->TransformPoint(v) : v;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const Transform* p = parent();
    glm::vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    glm::vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to 0 has no inverse, so it answers 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

uint64_t Transform::hierarchyStamp() const {
    // A sum of monotonically growing counters changes whenever any term does.
    const Transform* p = parent();
    return stamp_ + (p ? p->hierarchyStamp() : 0);
}

glm::quat Transform::FromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // This element is -sin(x); rounding can push it just past 1, where asin gives NaN.
    const float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-at(2, 0), at(0, 0));
        // At x = 90 only y - z can be read back: y 50 and z 20 give yaw 30 and roll 0, which is
        // the same rotation.
        z = 0.0f;
    }
    const glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

}  // namespace eng
