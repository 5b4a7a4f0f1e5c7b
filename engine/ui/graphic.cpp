#include "engine/ui/graphic.h"

namespace eng {

void Graphic::SetColor(const glm::vec4& c) {
    const glm::vec4 previous = color_;
    color_ = c;
    if (previous != c) OnColorChanged(previous);
}

void Graphic::AddScreenQuad(UiDrawList& list, const UiRect& r, float screenHeight, glm::vec2 uvMin,
                            glm::vec2 uvMax, const glm::vec4& color, const std::shared_ptr<Texture>& tex) {
    // The draw list is y-down from the top-left; our rectangle is y-up from the bottom-left.
    const float top = screenHeight - (r.y + r.height);
    list.AddRect(r.x, top, r.width, r.height, color, tex, uvMin, uvMax);
}

}  // namespace eng
