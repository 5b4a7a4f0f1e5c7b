/*
 * Runs a drag from pick-up to drop: OnBeginDrag arms the timeout, OnDrag moves the item and lets
 * ChooseTarget highlight a performer, and OnEndDrag hands the id over or triggers dark mode.
 * isDragging guards the whole path, so events of a refused or expired drag do nothing. Both ways
 * of ending a drag restore scale and hit blocking, then send the item home through GoHome.
 * SetTarget moves the highlight, and sceneCharacters, filled by Init or on first need, is the list
 * of candidates.
 */
#include "music/drag_handler.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "music/character.h"
#include "music/music_game_manager.h"

namespace capy {

void DragHandler::Awake() {
    rectTransform = GetComponent<eng::RectTransform>();
    canvasGroup = GetComponent<eng::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<eng::CanvasGroup>();
    canvas = gameObject()->GetComponentInParent<eng::Canvas>();
    image = GetComponent<eng::Image>();
    // Taken once and used as the base for each drag, so dragScale does not build up over repeated
    // drags.
    originalScale = transform().localScale();
    if (eng::RectTransform* rt = rectTransform.get()) originalPosition = rt->anchoredPosition();
    lockObj = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
    if (!rectTransform)
        eng::Log::Warning("[DragHandler] " + gameObject()->name + " 缺少 RectTransform，无法拖动");
}

void DragHandler::OnEnable() {
    // Needs the values Awake recorded; it undoes whatever position and scale an interrupted drag
    // or glide left.
    if (eng::RectTransform* rt = rectTransform.get()) rt->SetAnchoredPosition(originalPosition);
    transform().SetLocalScale(originalScale);
    LetHitsThrough(false);
    isDragging = false;
}

void DragHandler::OnDisable() {
    isDragging = false;
    // Both routines are stopped before the position is reset, so that neither can move the item or
    // end a drag afterwards.
    StopCoroutine(timeoutRoutine_);
    StopCoroutine(glideRoutine_);
    timeoutRoutine_ = {};
    glideRoutine_ = {};
    transform().SetLocalScale(originalScale);
    LetHitsThrough(false);
    if (eng::RectTransform* rt = rectTransform.get()) rt->SetAnchoredPosition(originalPosition);
    // Also removes the highlight from a performer the item was hovering over when it was switched
    // off.
    SetTarget(nullptr);
}

void DragHandler::Init() {
    sceneCharacters.clear();
    // The performers are collected before the icon lookup, so an item with no entry in the set can
    // still be dropped on one.
    for (Character* c : world().FindObjectsOfType<Character>(true)) sceneCharacters.emplace_back(c);
    const MusicGameManager* stage = MusicGameManager::Instance();
    const MusicObjectDataSO* set = stage ? stage->MusicObjectData.get() : nullptr;
    const MusicObjectData* entry = set ? set->GetMusicObjectData(id) : nullptr;
    if (!entry) {
        eng::Log::Warning("[DragHandler] 音乐配置中没有 " + id + "，物品没有图标");
        return;
    }
    icon_normal = entry->icon_normal;
    icon_selected = entry->icon_selected;
}

void DragHandler::Update() {
    if (eng::Image* icon = image.get()) {
        const std::shared_ptr<eng::Sprite>& want = isSelected ? icon_selected : icon_normal;
        if (icon->sprite() != want) icon->SetSprite(want);
    }
    // SetActive is called on a difference, not on each frame.
    if (eng::GameObject* lock = lockObj.get(); lock && lock->activeSelf() != isLock) lock->SetActive(isLock);
    // The TimeoutWatch routine checks the same limit; whichever comes first clears isDragging, and
    // the other then finds nothing to end.
    if (isDragging && world().time().time - dragStartTime > dragTimeout) ForceEndDrag();
}

void DragHandler::LetHitsThrough(bool through) {
    if (eng::CanvasGroup* g = canvasGroup.get()) g->SetBlocksRaycasts(!through);
}

glm::vec2 DragHandler::screenPosition() const {
    const eng::RectTransform* rt = rectTransform.get();
    return rt ? rt->screenPosition() : glm::vec2(0.0f);
}

bool DragHandler::isGliding() const {
    return glideRoutine_ && !world().RoutineFinished(glideRoutine_.id);
}

void DragHandler::OnBeginDrag(const eng::PointerEventData&) {
    // isDragging stays false here, which is what makes OnDrag and OnEndDrag return early.
    if (isLock || isSelected) return;  // the rest of this gesture is ignored too
    isDragging = true;
    dragStartTime = world().time().time;
    // A drag caught mid-glide makes the spot where it was caught the new home.
    StopCoroutine(glideRoutine_);
    glideRoutine_ = {};
    // Read after the glide has been stopped; GoHome and OnDisable return the item to this spot.
    if (eng::RectTransform* rt = rectTransform.get()) originalPosition = rt->anchoredPosition();
    LetHitsThrough(true);
    transform().SetLocalScale(originalScale * dragScale);
    gameObject()->SetAsLastSibling();  // drawn over the other items while it travels
    StopCoroutine(timeoutRoutine_);
    timeoutRoutine_ = StartCoroutine(TimeoutWatch());
}

eng::Routine DragHandler::TimeoutWatch() {
    co_await eng::WaitSeconds(dragTimeout);
    if (isDragging) ForceEndDrag();
}

void DragHandler::OnDrag(const eng::PointerEventData& e) {
    // An item locked in mid-drag stops following the pointer, but isDragging stays set until
    // release or timeout.
    if (!isDragging || isLock) return;
    if (eng::RectTransform* rt = rectTransform.get()) {
        const eng::Canvas* c = canvas.get();
        const float scale = c ? c->scaleFactor() : 1.0f;
        // Pointer motion is in screen pixels and the anchored position in canvas units: 30 pixels
        // at a scale factor of 1.5 move the item 20 units.
        rt->SetAnchoredPosition(rt->anchoredPosition() + e.delta / scale);
    }
    // The dark-mode item gets no target, so no performer lights up under it.
    if (id != MusicObjectData::kDarkModeId) ChooseTarget();
}

void DragHandler::ChooseTarget() {
    // Covers a drag that begins while the list is empty, for example before Init has run.
    if (sceneCharacters.empty())
        for (Character* c : world().FindObjectsOfType<Character>(true)) sceneCharacters.emplace_back(c);
    const eng::Camera* cam = eng::Camera::main();
    Character* best = nullptr;
    if (cam) {
        const glm::vec2 here = screenPosition();
        // Starting from the radius makes one comparison do both jobs: at the default, 200 pixels
        // is out of reach, and of two performers equally near the first one found stays.
        float bestDistance = detectionRadius;
        for (const eng::Ref<Character>& ref : sceneCharacters) {
            Character* c = ref.get();
            // Performers already holding an object are passed over, so an item cannot replace
            // another one by being dropped.
            if (!c || c->id != MusicObjectData::kEmptyId) continue;
            if (!targetTagName.empty() && !c->gameObject()->CompareTag(targetTagName)) continue;
            const glm::vec3 s = cam->WorldToScreenPoint(c->transform().position());
            const float d = glm::distance(here, glm::vec2(s.x, s.y));
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    }
    // Without a main camera or a performer in range best is null, and this call takes the old
    // highlight away.
    if (best != targetCharacter.get()) SetTarget(best);
}

void DragHandler::SetTarget(Character* c) {
    if (c == targetCharacter.get()) {
        // There is no highlight to move when both are null, but the stored reference is still
        // cleared.
        if (!c) targetCharacter.reset();
        return;
    }
    // A target filled meanwhile (a replay placed an object on it) has dropped the highlight itself;
    // un-highlighting it now would take its object's animations away.
    if (Character* old = targetCharacter.get(); old && old->isSelecting) old->UpdateSprite(false);
    targetCharacter = c;
    if (c) c->UpdateSprite(true);
}

void DragHandler::OnEndDrag(const eng::PointerEventData&) {
    if (!isDragging) return;
    isDragging = false;
    StopCoroutine(timeoutRoutine_);
    timeoutRoutine_ = {};
    transform().SetLocalScale(originalScale);
    LetHitsThrough(false);
    // The way home starts whether or not the drop succeeds, and does not wait for the hand-over
    // below.
    GoHome();
    Character* target = targetCharacter.get();
    if (target && target->id != MusicObjectData::kEmptyId) {
        // Filled while the item hovered over it: taking its object would leave that one's item in use.
        SetTarget(nullptr);
        target = nullptr;
    }
    if (target && id != MusicObjectData::kDarkModeId) {
        eng::Log::Info("放置音乐盒子 " + id + " 到 Character " + target->characterId);
        target->UpdateCharacter(id);
        // From here OnBeginDrag refuses the item, until PushThis on a performer with the same id
        // clears the flag.
        isSelected = true;
        // Dropped without SetTarget, which could call UpdateSprite(false) on the performer that
        // was just filled.
        targetCharacter.reset();
    } else if (id == MusicObjectData::kDarkModeId) {
        if (MusicGameManager* stage = MusicGameManager::Instance()) stage->DarkMode();
    }
}

void DragHandler::ForceEndDrag() {
    eng::Log::Warning("强制结束拖拽: " + gameObject()->name);
    isDragging = false;
    StopCoroutine(timeoutRoutine_);
    timeoutRoutine_ = {};
    transform().SetLocalScale(originalScale);
    LetHitsThrough(false);
    GoHome();
    // Clearing the target here is what keeps a timed-out drag from handing its object over, even
    // with a performer lit.
    SetTarget(nullptr);
}

void DragHandler::GoHome() {
    eng::RectTransform* rt = rectTransform.get();
    if (!rt) return;
    // An inactive item is put home at once instead of starting a routine.
    if (!gameObject()->activeInHierarchy()) {
        rt->SetAnchoredPosition(originalPosition);
        return;
    }
    // An earlier glide is stopped first, as two running together would both write the position.
    StopCoroutine(glideRoutine_);
    glideRoutine_ = StartCoroutine(Glide(rt->anchoredPosition()));
}

eng::Routine DragHandler::Glide(glm::vec2 from) {
    float elapsed = 0.0f;
    while (true) {
        // Time is added before the first move, so the item already leaves the drop point in the
        // first step. After 0.1 s it has covered 0.1 / 0.25 = 0.4 of the way.
        elapsed += world().time().deltaTime;
        eng::RectTransform* rt = rectTransform.get();
        if (!rt) co_return;
        if (elapsed >= kGlideTime) {
            // The last step writes the exact home position, with no remainder from the
            // interpolation.
            rt->SetAnchoredPosition(originalPosition);
            // Clearing the handle makes isGliding false as soon as the item has arrived.
            glideRoutine_ = {};
            co_return;
        }
        rt->SetAnchoredPosition(
            glm::mix(from, originalPosition, std::clamp(elapsed / kGlideTime, 0.0f, 1.0f)));
        co_await eng::NextFrame();
    }
}

}  // namespace capy
