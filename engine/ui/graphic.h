#pragma once
// Graphic: an interface element that draws into the UiDrawList and can take pointer hits.
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Graphic : public Component {
public:
    // RGBA 0..1; multiplied with the picture.
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& c);
    // Whether presses on the element's rectangle stop here (false: they go to what is behind).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool b) { raycastTarget_ = b; }
    // The colour of a button's state (normal, pressed, disabled), multiplied over `color`.
    const glm::vec4& stateTint() const { return stateTint_; }
    void SetStateTint(const glm::vec4& t) { stateTint_ = t; }

    // Appends this element's quads. `frame` is where it sits, `alpha` the product of the canvas
    // groups above it, `screenHeight` the logical screen height for the flip to y-down.
    virtual void Populate(UiDrawList& list, const UiFrame& frame, float alpha, float screenHeight) = 0;

protected:
    virtual void OnColorChanged(const glm::vec4& /*previous*/) {}
    // Adds a quad for a y-up screen rectangle; `uvMin`/`uvMax` are top-left and bottom-right.
    static void AddScreenQuad(UiDrawList& list, const UiRect& r, float screenHeight, glm::vec2 uvMin,
                              glm::vec2 uvMax, const glm::vec4& color, const std::shared_ptr<Texture>& tex);

private:
    glm::vec4 color_{1.0f};
    glm::vec4 stateTint_{1.0f};
    bool raycastTarget_ = true;
};

}  // namespace eng
