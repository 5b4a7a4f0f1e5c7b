#include "ui/ui_swipe.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace capy {

void UISwipe::Start() {
    initialPosition = transform().localPosition();
}

void UISwipe::OnDrag(const eng::PointerEventData& e) {
    // The finger takes over from a page turn still under way.
    StopCoroutine(move_);
    glm::vec3 p = transform().localPosition();
    p.x += e.delta.x * 0.5f;
    transform().SetLocalPosition(p);
}

void UISwipe::OnEndDrag(const eng::PointerEventData&) {
    TurnTo(transform().localPosition().x > initialPosition.x ? kPageOffset : -kPageOffset);
}

void UISwipe::TurnToLeft() {
    TurnTo(kPageOffset);
}

void UISwipe::TurnToRight() {
    TurnTo(-kPageOffset);
}

void UISwipe::TurnTo(float x) {
    // One turn at a time: two blends writing the position would fight frame by frame.
    StopCoroutine(move_);
    move_ = StartCoroutine(MoveToPosition({x, 0.0f, 0.0f}, kTurnSeconds));
    initialPosition.x = x;
}

eng::Routine UISwipe::MoveToPosition(glm::vec3 target, float duration) {
    const glm::vec3 from = transform().localPosition();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        transform().SetLocalPosition(from + (target - from) * t);
        elapsed += eng::Time::deltaTime();
        co_await eng::NextFrame();
    }
    transform().SetLocalPosition(target);
}

}  // namespace capy
