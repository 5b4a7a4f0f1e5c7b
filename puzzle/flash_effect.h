#pragma once
// FlashEffect: the root component of the elimination effect; shows the face of the tile it replaces.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace capy {

class FlashEffect : public eng::Component {
  public:
    eng::Ref<eng::SpriteRenderer> spriteRenderer;  // the effect's picture; set by the template

    // Puts `sprite` (the tile's face, may be empty) on the effect's renderer.
    void SetSprite(std::shared_ptr<eng::Sprite> sprite) {
        if (eng::SpriteRenderer* r = spriteRenderer.get()) r->sprite = std::move(sprite);
    }
};

}  // namespace capy
