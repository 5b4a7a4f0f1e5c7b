#pragma once
// CanvasGroup: opacity of an interface subtree, and whether it takes pointer hits.
#include <algorithm>

#include "engine/core/component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }
    // Whether elements below take pointer hits at all (false: hits pass through to what is behind).
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool b) { blocksRaycasts_ = b; }
    // Whether buttons below react.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool b) { interactable_ = b; }

private:
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
};

}  // namespace eng
