#pragma once
// RectTransform: the rectangle of an interface element, laid out inside its parent's rectangle.
//
// Units are canvas units (logical screen pixels divided by the canvas scaleFactor), y up, origin
// bottom-left. The anchored position is the object's transform localPosition x/y, so animations that
// write localPosition move the element: it is the pivot's offset from the anchor reference point (the
// point between the anchors that the pivot fraction picks). Rotation is not applied to interface
// elements; scale is, around the pivot.
#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace eng {

class GameObject;

// A rectangle: lower-left corner and size.
struct UiRect {
    float x = 0.0f, y = 0.0f;
    float width = 0.0f, height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 size() const { return {width, height}; }
    // Inclusive of the lower-left edges, exclusive of the upper-right ones, so touching rects never
    // both claim a point.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

// Where an element sits on the screen: its pivot in logical screen pixels (y up), screen pixels per
// local unit, and its rectangle relative to the pivot in local units.
struct UiFrame {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 rectMin{0.0f};
    glm::vec2 rectSize{0.0f};

    // The rectangle in logical screen pixels, y up.
    UiRect ScreenRect() const;
    // The frame of `child` (one of this frame's object's children).
    UiFrame Child(const GameObject& child) const;
    // The same with the child's RectTransform already found (nullptr: it has none).
    UiFrame Child(const GameObject& child, const class RectTransform* rect) const;
};

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // Pivot offset from the anchor reference point, canvas units (== transform localPosition x/y).
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    // Size beyond what the anchors span; with point anchors it is the size itself (e.g. 200 x 80).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 s) { sizeDelta_ = s; }
    // Fractions of the own rectangle, (0,0) lower-left, (0.5,0.5) centre (the default).
    glm::vec2 pivot() const { return pivot_; }
    void SetPivot(glm::vec2 p) { pivot_ = p; }
    // Fractions of the parent's rectangle; equal min and max pin a point, (0,0)-(1,1) stretches.
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(glm::vec2 a) { anchorMin_ = a; }
    void SetAnchorMax(glm::vec2 a) { anchorMax_ = a; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    // Moves one corner, keeping the other where it is.
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets width or height (canvas units) whatever the anchors span; the pivot stays put.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Own rectangle in local units: x/y are the lower-left corner's offset from the pivot (so
    // -pivot * size), width/height the size. A root canvas's rectangle is the whole screen.
    UiRect rect() const;
    // The frame through the parents up to the canvas (a root without a canvas lays out alone).
    UiFrame frame() const;
    // The rectangle on the logical screen, pixels, y up, origin bottom-left.
    UiRect screenRect() const { return frame().ScreenRect(); }
    // The pivot on the logical screen, pixels, y up.
    glm::vec2 screenPosition() const { return frame().origin; }

private:
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
};

// The frame of any object: laid out by its RectTransform when it has one, else a point at its local
// position inside its parent's frame.
UiFrame FrameOf(const GameObject& obj);

}  // namespace eng
