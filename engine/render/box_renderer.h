#pragma once
// BoxRenderer: a box of local `size` centred on the object. The +y face shows `topSprite` tinted by
// `topColor` (flat `topColor` without a sprite); the -y face shows `bottomSprite` tinted by
// `bottomColor` when there is one (a tile's back, seen when it lies face down); the other faces are
// `sideColor`, each darkened by a fixed amount per face so the edges of a box read without lighting.
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace eng {

class BoxRenderer : public Renderer {
  public:
    BoxRenderer() : Renderer(Kind::Box) {}

    glm::vec3 size{1.0f};  // local, world units before the transform's scale
    std::shared_ptr<Sprite> topSprite;
    glm::vec4 topColor{1.0f};
    glm::vec4 sideColor{0.85f, 0.85f, 0.85f, 1.0f};
    std::shared_ptr<Sprite> bottomSprite;  // none: the bottom is a shaded side
    glm::vec4 bottomColor{1.0f};

    // Brightness factors of the faces in the order +x, -x, +y, -y, +z, -z (the top is unshaded,
    // so a face picture keeps its colours).
    static constexpr float kFaceShade[6] = {0.82f, 0.82f, 1.0f, 0.5f, 0.68f, 0.92f};
};

}  // namespace eng
