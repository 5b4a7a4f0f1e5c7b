/*
 * Builds one quad per image: colour first, then the sprite's texture coordinates, then the fill
 * cut, each able to end the draw early when nothing would be visible.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace eng {

// NaN is tested first because clamp's comparisons are false for it and would let it through.
void Image::SetFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

void Image::Populate(UiDrawList& list, const UiFrame& frame, float alpha, float screenHeight) {
    glm::vec4 c = color() * stateTint();
    c.a *= alpha;
    if (c.a <= 0.0f) return;
    UiRect r = frame.ScreenRect();
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};
    std::shared_ptr<Texture> tex;
    if (sprite_ && sprite_->texture && sprite_->texture->width() > 0 && sprite_->texture->height() > 0) {
        tex = sprite_->texture;
        const glm::vec2 ts(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
        uvMin = glm::vec2(static_cast<float>(sprite_->x), static_cast<float>(sprite_->y)) / ts;
        uvMax = uvMin + glm::vec2(static_cast<float>(sprite_->w), static_cast<float>(sprite_->h)) / ts;
    }
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0.0f) return;
        if (fillMethod_ == FillMethod::Horizontal) {
            // Rectangle and texture range shrink together, so the picture is cut off, not
            // squeezed: u from 0.5 to 1.0 at fill 0.25 ends at 0.625.
            r.width *= fillAmount_;
            uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * fillAmount_;
        } else {
            // Texture rows run top-down, so the kept bottom part ends at uvMax.y.
            r.height *= fillAmount_;
            uvMin.y = uvMax.y - (uvMax.y - uvMin.y) * fillAmount_;
        }
    }
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    AddScreenQuad(list, r, screenHeight, uvMin, uvMax, c, tex);
}

}  // namespace eng
