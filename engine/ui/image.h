#pragma once
// Image: a sprite (or a flat colour without one) stretched over the element's rectangle.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace eng {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };  // fills from the left / from the bottom

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    // nullptr draws a flat `color` quad.
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    // 0..1 of the rectangle drawn when the type is Filled (clamped; NaN reads as 0).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);

    void Populate(UiDrawList& list, const UiFrame& frame, float alpha, float screenHeight) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
};

}  // namespace eng
