#pragma once
// SpriteRenderer: draws its sprite as a flat quad in the object's local x/y plane, sized by the
// sprite's pixels / pixelsPerUnit around its pivot, scaled and turned with the transform. Seen from
// both sides (no culling).
#include <memory>

#include <glm/vec4.hpp>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace eng {

class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer() : Renderer(Kind::Sprite) {}

    std::shared_ptr<Sprite> sprite;  // nothing is drawn while unset
    glm::vec4 color{1.0f};           // tint, RGBA 0..1, multiplied with the sprite's pixels
    bool flipX = false;              // mirrors the picture, not the transform
    bool flipY = false;
};

}  // namespace eng
