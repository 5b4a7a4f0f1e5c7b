/*
 * Keeps a registry of cameras and converts points between the world and the screen. Cameras enter
 * the registry in Awake and leave it in OnDestroy or the destructor, and main() searches it for
 * the current world's camera. The conversions all start from projection(), a snapshot of the
 * transform and lens settings, so they share one convention: camera space looks along +z, and
 * screen coordinates start at 0 and grow with camera x and y.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"

namespace eng {
namespace {

// Every camera that has been created and not yet freed, in creation order. Heap-held so it outlives
// any world destroyed during static teardown.
std::vector<Camera*>& Registry() {
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

// Keeps a division away from zero without changing its sign.
float NonZero(float v) {
    constexpr float kTiny = 1e-6f;
    if (std::fabs(v) >= kTiny) return v;
    return v < 0.0f ? -kTiny : kTiny;
}

}  // namespace

glm::vec3 CameraProjection::ToCamera(const glm::vec3& world) const {
    return glm::vec3(worldToCamera * glm::vec4(world, 1.0f));
}

// Returns the camera-space depth as z. With perspective a point behind the camera has a negative z
// and comes out mirrored, so callers must check the sign. At a field of view of 60, a point at y
// 5.77 and z 10 has ny of about 1, the top edge.
glm::vec3 CameraProjection::CameraToScreen(const glm::vec3& c) const {
    float nx, ny;
    if (orthographic) {
        nx = c.x / (halfHeight * aspect);
        ny = c.y / halfHeight;
    } else {
        const float z = NonZero(c.z);
        nx = c.x / (z * halfHeight * aspect);
        ny = c.y / (z * halfHeight);
    }
    return {(nx + 1.0f) * 0.5f * kScreenWidth, (ny + 1.0f) * 0.5f * kScreenHeight, c.z};
}

// Covers a camera freed without OnDestroy; otherwise the registry would keep a dangling pointer.
// Unregister does nothing the second time.
Camera::~Camera() {
    Unregister();
}

void Camera::Awake() {
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
}

void Camera::OnDestroy() {
    Unregister();
}

void Camera::Unregister() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    const World* current = &World::Current();
    Camera* firstEnabled = nullptr;
    for (Camera* c : Registry()) {
        // The registry spans all worlds, so cameras of other worlds are passed over here.
        if (!c->IsAlive() || &c->world() != current || !c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // Without an enabled camera tagged MainCamera, the earliest registered enabled one is
        // used.
        if (!firstEnabled) firstEnabled = c;
    }
    return firstEnabled;
}

int Camera::pixelWidth() const {
    return kScreenWidth;
}
int Camera::pixelHeight() const {
    return kScreenHeight;
}
float Camera::aspect() const {
    return static_cast<float>(kScreenWidth) / kScreenHeight;
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    const Transform& t = transform();
    // The transform's scale is left out, so camera-space distances stay in world units.
    p.cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    p.worldToCamera = glm::inverse(p.cameraToWorld);
    p.orthographic = orthographic;
    // A zero or negative size would divide by zero; fall back to the defaults.
    const float fov = (fieldOfView > 0.0f && fieldOfView < 180.0f) ? fieldOfView : 60.0f;
    // In perspective this is half the view's height at distance 1, about 0.577 for 60 degrees; in
    // orthographic it is half the height in world units.
    p.halfHeight = orthographic ? (orthographicSize > 0.0f ? orthographicSize : 5.0f)
                                : std::tan(glm::radians(fov) * 0.5f);
    p.aspect = aspect();
    p.nearClip = nearClipPlane;
    p.farClip = farClipPlane;
    return p;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return projection().WorldToScreen(world);
}

// Reverses WorldToScreenPoint, with screen.z as the depth along the view axis and not the distance
// to the point. In perspective a depth of 0 gives the camera's own position for every pixel.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const CameraProjection p = projection();
    const float nx = screen.x / kScreenWidth * 2.0f - 1.0f;
    const float ny = screen.y / kScreenHeight * 2.0f - 1.0f;
    glm::vec3 c;
    if (p.orthographic)
        c = {nx * p.halfHeight * p.aspect, ny * p.halfHeight, screen.z};
    else
        c = {nx * p.halfHeight * p.aspect * screen.z, ny * p.halfHeight * screen.z, screen.z};
    return glm::vec3(p.cameraToWorld * glm::vec4(c, 1.0f));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const CameraProjection p = projection();
    const float nx = screen.x / kScreenWidth * 2.0f - 1.0f;
    const float ny = screen.y / kScreenHeight * 2.0f - 1.0f;
    const float n = p.nearClip;
    glm::vec3 originCam, dirCam;
    if (p.orthographic) {
        originCam = {nx * p.halfHeight * p.aspect, ny * p.halfHeight, n};
        dirCam = {0.0f, 0.0f, 1.0f};
    } else {
        dirCam = {nx * p.halfHeight * p.aspect, ny * p.halfHeight, 1.0f};
        // dirCam has a z of 1, so scaling it by n puts the origin on the near plane.
        originCam = dirCam * n;
    }
    Ray r;
    r.origin = glm::vec3(p.cameraToWorld * glm::vec4(originCam, 1.0f));
    // The w of 0 keeps the camera's position out of the direction.
    r.direction = glm::normalize(glm::vec3(p.cameraToWorld * glm::vec4(dirCam, 0.0f)));
    return r;
}

}  // namespace eng
