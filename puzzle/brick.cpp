#include "puzzle/brick.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace capy {

void Brick::DisableInteraction() { isClickable = false; }

void Brick::PlayEliminateAnimation() {
    if (!eliminateEffectTemplate) return;
    const glm::vec3 at = transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
    eng::GameObject* effect = eng::Instantiate(eliminateEffectTemplate, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (effect) world().Destroy(effect, 1.0f);
}

}  // namespace capy
