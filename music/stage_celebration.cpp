/*
 * Runs a timed burst: Play resets the clock and shows the burst, Update advances it by frame time,
 * and Apply turns the elapsed fraction into scale and glow until the length is reached and the
 * burst is hidden.
 */
#include "music/stage_celebration.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace capy {

void StageCelebration::Awake() {
    if (burst) burst->SetActive(false);
}

void StageCelebration::Play() {
    playing_ = true;
    elapsed_ = 0.0f;
    // Activated before the jingle is tested below, because a source on an inactive object would
    // fail that test and stay silent.
    if (burst) burst->SetActive(true);
    Apply(0.0f);
    if (eng::AudioSource* s = jingle.get(); s && s->isActiveAndEnabled()) s->Play();
}

void StageCelebration::Update() {
    if (!playing_) return;
    elapsed_ += world().time().deltaTime;
    if (elapsed_ >= length) {
        playing_ = false;
        if (burst) burst->SetActive(false);
        return;
    }
    Apply(length > 0.0f ? elapsed_ / length : 1.0f);
}

void StageCelebration::Apply(float t) {
    // Swells fast, then fades: most of the light is in the first third.
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);
    if (burst) {
        // With the default scales, t = 0.5 gives grow = 0.75 and a scale of 2.5, while the glow is
        // at half alpha.
        const float s = startScale + (endScale - startScale) * grow;
        burst->transform().SetLocalScale({s, s, 1.0f});
    }
    if (eng::SpriteRenderer* g = glow.get()) g->color.a = std::clamp(1.0f - t, 0.0f, 1.0f);
}

}  // namespace capy
