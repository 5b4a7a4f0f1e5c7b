/*
 * Sizes its own rectangle to the count of active direct children times a fixed child size, on each
 * axis that is switched on.
 */
#include "ui/size_auto_scaler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace capy {

void SizeAutoScaler::AdjustSize() {
    int count = 0;
    for (const eng::GameObject* child : gameObject()->children())
        if (child->IsAlive() && child->activeSelf()) ++count;
    eng::Log::Info("childCount: " + std::to_string(count));
    auto* rect = GetComponent<eng::RectTransform>();
    if (!rect) return;
    const eng::UiRect now = rect->rect();
    using Axis = eng::RectTransform::Axis;
    // Three active children with childWidth 100 give 300, none gives 0; a switched-off axis is set
    // to its present size.
    rect->SetSizeWithCurrentAnchors(Axis::Horizontal, adjustWidth ? childWidth * count : now.width);
    rect->SetSizeWithCurrentAnchors(Axis::Vertical, adjustHeight ? childHeight * count : now.height);
}

}  // namespace capy
