#pragma once
// Brick: the component of one tile. It carries the tile's type code, turns a press into a placement
// request to the board, leaves play once accepted (trigger collider, kinematic body), plays its tap
// animation and its elimination effect, and can be turned face down and flipped back.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/render/sprite.h"
#include "engine/ui/pointer_input.h"

namespace eng {
class Animation;
class BoxRenderer;
class Collider;
class SpriteRenderer;
}  // namespace eng

namespace capy {

class BrickManager;
class BrickPhysics;

class Brick : public eng::Component, public eng::IPointerDownHandler {
  public:
    // The face picture is drawn by a sprite renderer, or by the top of a box renderer; either may be
    // set by the template (ours uses the box so the face never fights the box top in depth).
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<eng::BoxRenderer> faceBoxRenderer;
    eng::TemplateBuilder eliminateEffectTemplate;  // must carry a FlashEffect; may be empty
    float reverseThreshold = 150.0f;               // degrees about z beyond which the tile is face down
    eng::Ref<eng::Animation> anim;
    eng::Ref<eng::Collider> brickCollider;
    eng::Ref<BrickPhysics> brickPhysics;
    eng::Ref<BrickManager> brickManager;

    std::string index;  // type code such as "001"; tiles match when equal as text
    bool isClickable = true;
    bool isMoving = false;
    bool isAnimationPlaying = false;

    static constexpr float kFlipBackDuration = 0.5f;  // s
    static constexpr float kEffectHeight = 2.0f;      // units above the tile
    static constexpr float kEffectLifetime = 1.0f;    // s
    static constexpr float kTapVolume = 2.0f;

    // Finds the animation, collider, tile physics and the scene's board; faces cast no shadows.
    void Awake() override;
    // A press on a clickable, still tile asks the board to take it (not while a panel holds the level).
    void OnPointerDown(const eng::PointerEventData& e) override;

    // Sets the type code and, when both exist, the face picture. Called by the dealing.
    void Initialize(const std::string& brickIndex, std::shared_ptr<eng::Sprite> icon);
    // The press handling without the pointer: placement request, then out of play, tap, sound.
    void HandlePress();
    // Takes the tile out of play: not clickable, collider a trigger, body kinematic.
    void DisableInteraction();
    // The tap clip; when its first state ends the body is made kinematic (again).
    void PlayAnimation();
    // Shows the elimination effect 2 units above the tile for 1 second; the tile itself stays.
    void PlayEliminateAnimation();
    void SetMovingState(bool state) { isMoving = state; }
    // Clickable and not moving.
    bool IsInteractable() const { return isClickable && !isMoving; }
    // The type code.
    const std::string& GetIndex() const { return index; }
    // While the tap clip (or any clip of the player) is playing.
    bool IsAnimationPlaying() const;
    // The rotation about z, read in [0, 360), exceeds reverseThreshold.
    bool IsReversed() const;
    // Flips a face-down tile back face up over 0.5 s; a face-up tile is left as it is.
    void Reverse();
    // Face down at once: rotation (0, 0, -180).
    void ReverseBack();
    void ResetRotation();
    // Back into play (the clear tool): clickable, solid, dynamic, enabled, on the "Brick" layer.
    void ResetInteractionState();
    // The face picture shown now, or none.
    std::shared_ptr<eng::Sprite> FaceSprite() const;

  private:
    eng::Routine EndTapAfter(float seconds);
    eng::Routine FlipBack();
};

}  // namespace capy
