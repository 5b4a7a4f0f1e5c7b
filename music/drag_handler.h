#pragma once
// DragHandler: the interface item that carries one music object onto the stage. The player drags it
// (the mouse or the first finger, through the engine's drag events); the nearest empty performer
// strictly within detectionRadius screen pixels of it lights up, and releasing hands the object to
// that performer. The item then glides home in 0.25 s and shows its in-use icon until the performer
// gives the object back. A locked item shows its lock overlay (its first child) and cannot be
// dragged; a drag held longer than dragTimeout ends without effect. The item "20" is no music object:
// dropped anywhere it turns the stage dark.
//
// The object carries a RectTransform (its anchored position is its place in the tray), an Image (the
// icon) and a CanvasGroup (added when missing), under a Canvas whose scale factor converts pointer
// motion into canvas units.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/ui/pointer_input.h"

namespace eng {
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
}  // namespace eng

namespace capy {

class Character;

class DragHandler : public eng::Component,
                    public eng::IBeginDragHandler,
                    public eng::IDragHandler,
                    public eng::IEndDragHandler {
  public:
    static constexpr float kGlideTime = 0.25f;  // seconds of the way home

    // ---- designer-set ----
    std::string id;                  // 公共参数: the music object carried; "20" is the dark-mode item
    std::string targetTagName;       // the tag a performer carries to be a drop target; empty: any performer
    float detectionRadius = 200.0f;  // 拖拽时与Character的碰撞检测距离: screen pixels, strictly nearer
    float dragScale = 1.2f;          // 拖拽时的UI缩放: factor on the item's scale while dragged
    float dragTimeout = 5.0f;        // 拖拽超时时间: seconds a drag may last
    bool isLock = true;              // locked items cannot be dragged

    // ---- parts, taken at creation ----
    eng::Ref<eng::Image> image;
    eng::Ref<eng::RectTransform> rectTransform;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::GameObject> lockObj;  // the first child, if any: the lock overlay

    // ---- state ----
    glm::vec2 originalPosition{0.0f};     // home (anchored), at creation and at every drag start
    glm::vec3 originalScale{1.0f};        // at creation
    bool isSelected = false;              // in use on a performer: not draggable until given back
    eng::Ref<Character> targetCharacter;  // the performer highlighted now
    std::vector<eng::Ref<Character>> sceneCharacters;  // every performer of the scene
    std::shared_ptr<eng::Sprite> icon_selected, icon_normal;
    bool isDragging = false;
    double dragStartTime = 0.0;  // game seconds

    void Awake() override;
    // Home, at the original scale, taking pointer hits, not dragging.
    void OnEnable() override;
    // The icon for the state, the lock overlay, and the timeout.
    void Update() override;
    void OnDisable() override;

    // Stage start: collects the performers and takes the icons of the active set's entry for `id`.
    void Init();
    void UpdateSelected(bool selected) { isSelected = selected; }
    void UpdateLock(bool locked) { isLock = locked; }

    void OnBeginDrag(const eng::PointerEventData& e) override;
    void OnDrag(const eng::PointerEventData& e) override;
    void OnEndDrag(const eng::PointerEventData& e) override;
    // Ends a drag without handing anything over (the timeout), with a warning.
    void ForceEndDrag();

    // The item's pivot on the logical screen, pixels (y up).
    glm::vec2 screenPosition() const;
    // True while the item glides home.
    bool isGliding() const;

  private:
    void ChooseTarget();
    void SetTarget(Character* c);
    void GoHome();
    void LetHitsThrough(bool through);
    eng::Routine TimeoutWatch();
    eng::Routine Glide(glm::vec2 from);

    eng::RoutineHandle timeoutRoutine_;
    eng::RoutineHandle glideRoutine_;
};

}  // namespace capy
