// Camera projection: world to screen and back, rays through screen points, choosing the main camera.
#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

class CameraTest : public TestWorld {
  protected:
    eng::Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& euler, std::string tag = "MainCamera") {
        auto* o = world().CreateObject("Camera");
        o->tag = std::move(tag);
        o->transform().SetPosition(pos);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<eng::Camera>();
    }
};

float DistanceToRay(const eng::Ray& r, const glm::vec3& p) {
    const glm::vec3 d = p - r.origin;
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

TEST_F(CameraTest, ScreenAxesFollowTheCameraFrame) {
    // Identity camera looking along +z: the screen centre is straight ahead, +x is right, +y is up.
    auto* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const glm::vec3 right = cam->WorldToScreenPoint({1, 0, 0});
    const glm::vec3 up = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_GT(right.x, 360.0f);
    EXPECT_NEAR(right.y, 640.0f, 1e-3f);
    EXPECT_GT(up.y, 640.0f);
    // A point on the top edge of a 60 degree vertical field: tan(30) * 10 above the axis.
    const glm::vec3 top = cam->WorldToScreenPoint({0, std::tan(glm::radians(30.0f)) * 10.0f, 0});
    EXPECT_NEAR(top.y, 1280.0f, 1e-2f);
    // The horizontal extent follows the 9:16 aspect.
    const glm::vec3 edge = cam->WorldToScreenPoint({std::tan(glm::radians(30.0f)) * 10.0f * 0.5625f, 0, 0});
    EXPECT_NEAR(edge.x, 720.0f, 1e-2f);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0.0f);
}

TEST_F(CameraTest, RoundTripsAndRaysPassThroughTheirPoints) {
    struct Case {
        glm::vec3 camPos, camEuler;
        bool ortho;
        glm::vec3 point;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}, false, {1.5f, -2.0f, 3.0f}},
        {{0, 12, -8}, {55, 0, 0}, false, {0.7f, 0.25f, 0.3f}},   // above the board, looking down
        {{3, 5, 2}, {30, 200, 15}, false, {2.0f, 1.0f, -4.0f}},  // turned and rolled
        {{0, 20, 0}, {90, 0, 0}, true, {-1.0f, 0.0f, 2.0f}},     // straight down, orthographic
        {{-2, 3, -6}, {10, 20, 0}, true, {0.5f, 1.5f, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera at " << c.camPos.x << "," << c.camPos.y << ","
                                        << c.camPos.z << (c.ortho ? " ortho" : " perspective"));
        auto* cam = MakeCamera(c.camPos, c.camEuler);
        cam->orthographic = c.ortho;
        const glm::vec3 s = cam->WorldToScreenPoint(c.point);
        ASSERT_GT(s.z, 0.0f);
        EXPECT_LT(glm::distance(cam->ScreenToWorldPoint(s), c.point), 1e-3f);
        const eng::Ray ray = cam->ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        EXPECT_LT(DistanceToRay(ray, c.point), 1e-3f);
        // The point lies ahead on the ray, and the ray starts on the near plane.
        EXPECT_GT(glm::dot(c.point - ray.origin, ray.direction), 0.0f);
        EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
        world().DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeight) {
    auto* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 4.0f;
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 5}).y, 1280.0f, 1e-3f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -4, 50}).y, 0.0f, 1e-3f);
    EXPECT_NEAR(cam->WorldToScreenPoint({4 * 0.5625f, 0, 1}).x, 720.0f, 1e-3f);
    const eng::Ray a = cam->ScreenPointToRay({0, 0});
    const eng::Ray b = cam->ScreenPointToRay({720, 1280});
    EXPECT_LT(glm::distance(a.direction, b.direction), 1e-6f);  // parallel rays
}

TEST_F(CameraTest, BadSettingsFallBackInsteadOfDividingByZero) {
    auto* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->fieldOfView = 0.0f;
    const glm::vec3 p = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    cam->orthographic = true;
    cam->orthographicSize = 0.0f;
    const glm::vec3 q = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    // A point in the camera's own plane still projects to finite numbers.
    cam->orthographic = false;
    EXPECT_TRUE(std::isfinite(cam->WorldToScreenPoint({1, 0, -10}).x));
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(eng::Camera::main(), nullptr);
    auto* plain = MakeCamera({}, {}, "Untagged");
    EXPECT_EQ(eng::Camera::main(), plain);  // no tagged camera: the first enabled one
    auto* tagged = MakeCamera({}, {}, "MainCamera");
    EXPECT_EQ(eng::Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(eng::Camera::main(), plain);
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(eng::Camera::main(), plain);
    tagged->gameObject()->SetActive(true);
    world().DestroyImmediate(tagged->gameObject());
    EXPECT_EQ(eng::Camera::main(), plain);
    world().DestroyImmediate(plain->gameObject());
    EXPECT_EQ(eng::Camera::main(), nullptr);
}

TEST_F(CameraTest, MainIgnoresCamerasOfOtherWorlds) {
    MakeCamera({}, {});
    {
        eng::World other;  // now the current world
        EXPECT_EQ(eng::Camera::main(), nullptr);
    }
    EXPECT_NE(eng::Camera::main(), nullptr);
}

}  // namespace
