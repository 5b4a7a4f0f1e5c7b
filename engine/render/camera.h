#pragma once
// Camera: looks along its transform's forward (+z of its rotation) with +y up and maps the world
// onto the 720 x 1280 logical screen (origin bottom-left, y up). Perspective by default; the
// orthographic mode shows `orthographicSize` world units from the centre to the top edge.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/ray.h"

namespace eng {

// The projection of one camera, frozen for a frame: cheap to apply to many points.
struct CameraProjection {
    glm::mat4 worldToCamera{1.0f};  // rotation and translation only; scale is ignored
    glm::mat4 cameraToWorld{1.0f};
    bool orthographic = false;
    float halfHeight = 0.0f;  // perspective: tan(fov / 2); orthographic: orthographicSize
    float aspect = 0.0f;      // width / height
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    // Camera-space point (x right, y up, z forward) to screen pixels; z stays the depth.
    glm::vec3 CameraToScreen(const glm::vec3& c) const;
    // World point to screen pixels (x, y) and depth in front of the camera (z).
    glm::vec3 WorldToScreen(const glm::vec3& world) const { return CameraToScreen(ToCamera(world)); }
    glm::vec3 ToCamera(const glm::vec3& world) const;
};

class Camera : public Component {
  public:
    ~Camera() override;

    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.3f;  // world units
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // RGBA 0..1, the clear colour
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the visible height in world units

    // The first enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();

    // Logical screen size in pixels (720 x 1280) and its aspect (0.5625).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World point to screen: x, y in logical pixels (origin bottom-left, y up), z = distance in
    // front of the camera along its forward (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Screen point (x, y pixels, z = distance in front of the camera) back to the world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // The ray from the near plane through a screen point (pixels); direction is unit length.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // This frame's projection, for drawing many points at once.
    CameraProjection projection() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void Unregister();
    bool registered_ = false;
};

}  // namespace eng
