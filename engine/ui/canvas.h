#pragma once
// Canvas: the root of an interface tree drawn over the scene (screen-space overlay). Its rectangle
// is the whole logical screen; children lay out inside it. Several canvases draw in sortingOrder.
#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace eng {

class Canvas : public Component {
public:
    // Logical screen pixels per canvas unit; 1 on the 720 x 1280 screen.
    float scaleFactor() const { return scaleFactor_; }
    // Non-positive or non-finite factors are refused (logged) and leave the factor unchanged.
    void SetScaleFactor(float f);
    // Canvases with a higher order draw over, and take hits before, lower ones; ties go by creation.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // True when no enabled canvas sits above this one (nested canvases draw with their parent).
    bool isRootCanvas() const;
    // The logical screen in pixels (from the UiSystem, 720 x 1280 without one).
    glm::vec2 screenSize() const;
    // The canvas's rectangle size in canvas units: screenSize / scaleFactor.
    glm::vec2 size() const { return screenSize() / scaleFactor_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1.0f;
    int sortingOrder_ = 0;
};

}  // namespace eng
