/*
 * Maps the screen width to a horizontal scale for one object. Start picks the target and camera
 * and makes the first adjustment; Update then compares screen sizes and runs AdjustScale again
 * when they differ. ScreenSize serves both steps, falling back to a default size without a
 * UiSystem.
 */
#include "ui/sprite_scaler.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace capy {

glm::vec2 SpriteScaler::ScreenSize() const {
    const auto* ui = world().GetSystem<eng::UiSystem>();
    return ui ? ui->screenSize() : eng::UiSystem::kDefaultScreenSize;
}

void SpriteScaler::Start() {
    if (!targetObject) targetObject = gameObject();
    mainCamera = eng::Camera::main();
    if (!mainCamera) {
        eng::Log::Error("未找到主摄像机！");
        return;
    }
    lastScreenSize = ScreenSize();
    AdjustScale();
}

void SpriteScaler::Update() {
    const glm::vec2 size = ScreenSize();
    // A change of height alone also gets past this check, though the scale then comes out the
    // same.
    if (size == lastScreenSize) return;
    AdjustScale();
    lastScreenSize = size;
}

void SpriteScaler::AdjustScale() {
    eng::GameObject* target = targetObject.get();
    if (!target || !mainCamera) return;
    const glm::vec2 screen = ScreenSize();
    const float span = targetResolution.x - referenceResolution.x;
    // Equal widths would divide by zero, so t stays 0 and the reference scale applies. With the
    // defaults a width of 810 gives 90 / 360 = 0.25 and an x scale of 3.2625.
    const float t = span == 0.0f ? 0.0f : std::clamp((screen.x - referenceResolution.x) / span, 0.0f, 1.0f);
    const glm::vec3 scale{referenceScale.x + (targetScale.x - referenceScale.x) * t, referenceScale.y,
                          referenceScale.z};
    target->transform().SetLocalScale(scale);
    if (!showDebugInfo) return;
    char line[96];
    std::snprintf(line, sizeof line, "屏幕尺寸: %dx%d", static_cast<int>(screen.x),
                  static_cast<int>(screen.y));
    eng::Log::Info(line);
    std::snprintf(line, sizeof line, "插值系数: %.3f", t);
    eng::Log::Info(line);
    std::snprintf(line, sizeof line, "新缩放值: (%.2f, %.2f, %.2f)", scale.x, scale.y, scale.z);
    eng::Log::Info(line);
}

}  // namespace capy
