#include "music/stage_celebration.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "music/music_game_manager.h"
#include "music/stage_clock.h"

namespace capy {

void StageCelebration::Awake() {
    if (burst) burst->SetActive(false);
}

void StageCelebration::Play() {
    playing_ = true;
    elapsed_ = 0.0f;
    if (burst) burst->SetActive(true);
    Apply(0.0f);
    TakeSetJingle();
    if (eng::AudioSource* s = jingle.get(); s && s->isActiveAndEnabled() && s->clip)
        s->PlayOnTransport(NextBeatFrame(world()));
}

void StageCelebration::TakeSetJingle() {
    const MusicGameManager* stage = MusicGameManager::Instance();
    const std::shared_ptr<MusicObjectDataSO> set = stage ? stage->MusicObjectData : nullptr;
    eng::AudioSource* s = jingle.get();
    if (!set || !s || set == jingleSet_.lock()) return;
    jingleSet_ = set;
    if (set->celebration.empty()) return;  // keeps whatever jingle the source was given
    if (auto clip = eng::Resources::Load<eng::AudioClip>(set->celebration))
        s->clip = clip;
    else
        eng::Log::Warning("StageCelebration: no jingle at " + set->celebration);
}

void StageCelebration::Update() {
    // The set's jingle is loaded when the set becomes active, not in the frame of the combo.
    TakeSetJingle();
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
