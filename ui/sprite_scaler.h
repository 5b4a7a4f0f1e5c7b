#pragma once
// SpriteScaler: widens or narrows an object with the screen width. The x scale is blended from
// referenceScale.x at referenceResolution.x to targetScale.x at targetResolution.x (clamped); y and
// z keep referenceScale's. With the defaults a 720-wide screen gives 3.4, 1080 gives 2.85, 900 3.125.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace capy {

class SpriteScaler : public eng::Component {
  public:
    glm::vec2 referenceResolution{720.0f, 1280.0f};  // 参考屏幕尺寸
    glm::vec3 referenceScale{3.4f, 1.0f, 6.0f};
    glm::vec2 targetResolution{1080.0f, 1920.0f};  // 目标分辨率参考
    glm::vec3 targetScale{2.85f, 1.0f, 6.0f};
    eng::Ref<eng::GameObject> targetObject;  // 目标对象; this object when empty
    bool showDebugInfo = true;               // 调试信息: logs each adjustment
    eng::Ref<eng::Camera> mainCamera;
    glm::vec2 lastScreenSize{0.0f};

    // Takes the target and the main camera (error "未找到主摄像机！" without one), then adjusts.
    void Start() override;
    // Adjusts again when the screen size changed.
    void Update() override;
    // Sets the target's local scale for the current screen width.
    void AdjustScale();

  private:
    glm::vec2 ScreenSize() const;
};

}  // namespace capy
