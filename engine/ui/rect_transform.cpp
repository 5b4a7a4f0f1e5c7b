/*
 * Computes where interface elements sit by walking up the parents: FrameOf stops at a root canvas,
 * or at an empty frame without one, and UiFrame::Child adds one level at a time on the way back.
 * No result is cached, so each query repeats the walk and sees current values.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace eng {
namespace {

// The enabled canvas on `obj` when it is the root of an interface tree.
const Canvas* RootCanvasOn(const GameObject& obj) {
    const Canvas* c = obj.GetComponent<Canvas>();
    return (c && c->enabled() && c->isRootCanvas()) ? c : nullptr;
}

UiFrame CanvasFrame(const Canvas& c) {
    UiFrame f;
    const glm::vec2 screen = c.screenSize();
    f.scale = glm::vec2(c.scaleFactor());
    f.rectSize = c.size();
    // The canvas pivot is its centre. A 720 x 1280 screen at factor 2 gives a 360 x 640 rectangle
    // from (-180, -320) with origin (360, 640), which maps back to (0, 0) on screen.
    f.rectMin = -0.5f * f.rectSize;
    f.origin = 0.5f * screen;
    return f;
}

}  // namespace

UiRect UiFrame::ScreenRect() const {
    const glm::vec2 a = origin + scale * rectMin;
    const glm::vec2 b = origin + scale * (rectMin + rectSize);
    // A negative scale swaps the corners; sorting them keeps width and height non-negative.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiFrame UiFrame::Child(const GameObject& child) const { return Child(child, child.GetComponent<RectTransform>()); }

UiFrame UiFrame::Child(const GameObject& child, const RectTransform* rt) const {
    const Transform& t = child.transform();
    UiFrame f;
    f.scale = scale * glm::vec2(t.localScale());
    if (rt) {
        const glm::vec2 aMin = rectMin + rectSize * rt->anchorMin();
        const glm::vec2 aMax = rectMin + rectSize * rt->anchorMax();
        // Across a 720 wide parent, anchors 0 and 1 with a sizeDelta of -40 give a width of 680.
        const glm::vec2 size = rt->sizeDelta() + (aMax - aMin);
        const glm::vec2 pivotLocal = aMin + (aMax - aMin) * rt->pivot() + rt->anchoredPosition();
        f.origin = origin + scale * pivotLocal;
        f.rectMin = -rt->pivot() * size;
        // Without a RectTransform the rectangle stays empty, so the anchors of children all fall
        // on this point.
        f.rectSize = size;
    } else {
        // A plain object inside an interface tree is a point that passes its position on.
        f.origin = origin + scale * glm::vec2(t.localPosition());
    }
    return f;
}

UiFrame FrameOf(const GameObject& obj) {
    if (const Canvas* c = RootCanvasOn(obj)) return CanvasFrame(*c);
    if (const GameObject* p = obj.parent()) return FrameOf(*p).Child(obj);
    // A root outside any canvas lays out against an empty parent at the screen origin.
    return UiFrame{}.Child(obj);
}

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(transform().localPosition()); }

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    const glm::vec3 lp = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, lp.z});
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Read before sizeDelta_ changes, since it depends on it. With size 200, pivot 0.5 and
    // position 0 the corners are -100 and 100; moving the lower one to -50 gives size 150 and
    // position 25.
    const glm::vec2 max = offsetMax();
    sizeDelta_ = max - v;
    SetAnchoredPosition(v + sizeDelta_ * pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 min = offsetMin();
    sizeDelta_ = v - min;
    SetAnchoredPosition(min + sizeDelta_ * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const GameObject* p = gameObject()->parent();
    const float parentSize = p ? FrameOf(*p).rectSize[i] : 0.0f;
    // Child adds the anchor span back: a width of 300 under a 720 wide parent with anchors 0 and 1
    // stores -420.
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
}

UiRect RectTransform::rect() const {
    const UiFrame f = frame();
    return {f.rectMin.x, f.rectMin.y, f.rectSize.x, f.rectSize.y};
}

UiFrame RectTransform::frame() const { return FrameOf(*gameObject()); }

}  // namespace eng
