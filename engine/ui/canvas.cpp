/*
 * Registers a canvas with its world's UiSystem while enabled, and answers scale, nesting and
 * screen size queries.
 */
#include "engine/ui/canvas.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace eng {

void Canvas::SetScaleFactor(float f) {
    // Negating the comparison also rejects NaN, for which f > 0 is false.
    if (!(f > 0.0f) || !std::isfinite(f)) {
        Log::Warning("[Canvas] scaleFactor must be positive, kept " + std::to_string(scaleFactor_));
        return;
    }
    scaleFactor_ = f;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas never counts itself; a disabled canvas above is ignored.
    for (const GameObject* p = gameObject()->parent(); p; p = p->parent()) {
        if (const Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
    }
    return true;
}

glm::vec2 Canvas::screenSize() const {
    if (const UiSystem* ui = world().GetSystem<UiSystem>()) return ui->screenSize();
    return UiSystem::kDefaultScreenSize;
}

void Canvas::OnEnable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->UnregisterCanvas(this);
}

}  // namespace eng
