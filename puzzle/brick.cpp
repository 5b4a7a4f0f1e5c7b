/*
 * Takes one tile from press to removal and back. HandlePress asks the tile's own flags first and
 * then the board, and only an accepted tile goes through DisableInteraction and PlayAnimation;
 * ResetInteractionState undoes that. The tap and the flip run as coroutines over several frames,
 * while the elimination effect is a separate object. Awake looks up the references, and their uses
 * test for null, so a tile without a part skips that step.
 */
#include "puzzle/brick.h"

#include <glm/geometric.hpp>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/box_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/brick_manager.h"
#include "puzzle/brick_physics.h"
#include "puzzle/flash_effect.h"
#include "ui/audio_manager.h"

namespace capy {

void Brick::Awake() {
    // References already set are kept; only empty ones are looked up.
    if (!anim) anim = GetComponent<eng::Animation>();
    if (!brickCollider) brickCollider = GetComponent<eng::Collider>();
    if (!brickPhysics) brickPhysics = GetComponent<BrickPhysics>();
    if (!brickManager) brickManager = world().FindObjectOfType<BrickManager>();
    if (eng::SpriteRenderer* r = spriteRenderer.get()) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
    if (eng::BoxRenderer* r = faceBoxRenderer.get()) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
}

void Brick::OnPointerDown(const eng::PointerEventData&) {
    HandlePress();
}

void Brick::HandlePress() {
    if (!IsInteractable()) return;
    BrickManager* board = brickManager.get();
    // The placement request comes last, after the cheaper refusals. When the board declines, the
    // tile stays clickable and silent.
    if (!board || board->PressesHeld() || !board->TryPlaceBrick(this)) return;
    DisableInteraction();
    PlayAnimation();
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect("点击", kTapVolume);
    } else {
        eng::Log::Warning("Brick: 没有音频服务，点击音效未播放");
    }
}

void Brick::Initialize(const std::string& brickIndex, std::shared_ptr<eng::Sprite> icon) {
    index = brickIndex;
    // The type code is stored even without a picture; the renderers then keep what they had.
    if (!icon) return;
    if (eng::SpriteRenderer* r = spriteRenderer.get()) r->sprite = icon;
    if (eng::BoxRenderer* r = faceBoxRenderer.get()) r->topSprite = icon;
}

void Brick::DisableInteraction() {
    isClickable = false;
    if (eng::Collider* c = brickCollider.get()) c->SetTrigger(true);
    if (BrickPhysics* p = brickPhysics.get()) p->SetKinematic(true);
}

void Brick::PlayAnimation() {
    eng::Animation* player = anim.get();
    if (!player) return;
    isAnimationPlaying = true;
    player->Play();
    if (eng::AnimationState* first = player->GetStateAt(0)) StartCoroutine(EndTapAfter(first->length()));
}

eng::Routine Brick::EndTapAfter(float seconds) {
    co_await eng::WaitSeconds(seconds);
    isAnimationPlaying = false;
    // Sets the body kinematic once more, in case it was changed while the clip ran.
    if (BrickPhysics* p = brickPhysics.get()) p->SetKinematic(true);
}

void Brick::PlayEliminateAnimation() {
    if (!eliminateEffectTemplate) return;
    const glm::vec3 at = transform().position() + glm::vec3(0.0f, kEffectHeight, 0.0f);
    // The identity rotation keeps the effect upright even when the tile is turned.
    eng::GameObject* effect =
        eng::Instantiate(eliminateEffectTemplate, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!effect) return;
    if (FlashEffect* flash = effect->GetComponent<FlashEffect>()) {
        flash->SetSprite(FaceSprite());
    } else {
        eng::Log::Error("Brick: 消除特效模板缺少 FlashEffect 组件");
    }
    world().Destroy(effect, kEffectLifetime);
}

// The sprite renderer wins only when it holds a sprite; otherwise the box top is used.
std::shared_ptr<eng::Sprite> Brick::FaceSprite() const {
    if (const eng::SpriteRenderer* r = spriteRenderer.get(); r && r->sprite) return r->sprite;
    if (const eng::BoxRenderer* r = faceBoxRenderer.get()) return r->topSprite;
    return nullptr;
}

bool Brick::IsAnimationPlaying() const {
    if (isAnimationPlaying) return true;
    const eng::Animation* player = anim.get();
    return player && player->isPlaying();
}

bool Brick::IsReversed() const {
    // The -180 set by ReverseBack reads as 180, above the default 150. A tilt of -90 reads as 270
    // and counts as face down too.
    return transform().eulerAngles().z > reverseThreshold;
}

void Brick::Reverse() {
    if (IsReversed()) StartCoroutine(FlipBack());
}

eng::Routine Brick::FlipBack() {
    const float duration = kFlipBackDuration;
    float elapsed = 0.0f;
    glm::quat from = transform().rotation();
    const glm::quat to(1.0f, 0.0f, 0.0f, 0.0f);
    // The blend takes the short way round: q and -q are the same rotation.
    if (glm::dot(from, to) < 0.0f) from = -from;
    while (true) {
        // Tested before the step, so the pass after t reaches 1 sets the exact rotation and ends.
        if (elapsed >= duration) {
            transform().SetRotation(to);
            co_return;
        }
        elapsed += eng::Time::deltaTime();
        const float t = glm::min(elapsed / duration, 1.0f);
        // A linear blend shortens the quaternion, hence the normalising. At 0.25 s of 0.5 s, t is
        // 0.5 and both ends weigh the same.
        transform().SetRotation(glm::normalize(from * (1.0f - t) + to * t));
        co_await eng::NextFrame();
    }
}

void Brick::ReverseBack() {
    transform().SetEulerAngles({0.0f, 0.0f, -180.0f});
}

void Brick::ResetRotation() {
    transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Brick::ResetInteractionState() {
    isClickable = true;
    isMoving = false;
    isAnimationPlaying = false;
    if (eng::Collider* c = brickCollider.get()) c->SetTrigger(false);
    if (BrickPhysics* p = brickPhysics.get()) p->SetKinematic(false);
    SetEnabled(true);
    const int layer = eng::Layers::NameToLayer("Brick");
    // A negative index means the layer name is unknown, and the tile keeps its present layer.
    if (layer >= 0) gameObject()->layer = layer;
}

}  // namespace capy
