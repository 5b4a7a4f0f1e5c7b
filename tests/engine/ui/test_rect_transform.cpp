/*
 * Checks how RectTransform turns anchors, pivot, anchored position and size delta into rectangles.
 * Elements are built under the fixture's canvas with Rect(), adjusted through setters, then read
 * back two ways: rect() in unscaled local units with the pivot as origin, and screenRect() in
 * pixels with y up. Expected values rest on a 720 x 1280 screen.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace capytest {
namespace {

using eng::RectTransform;
using eng::UiRect;

// Members are filled by position in the table below, so their order must match the initialisers.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect screen;  // expected, y up
};

// GoogleTest constructs the fixture anew for each test, so a scale factor set on the canvas in one
// does not reach the next.
class RectLayout : public UiTest {};

TEST_F(RectLayout, AnchorsAndPivotPlaceTheRectangleOnTheScreen) {
    // Size is the anchor span times the parent's size plus sizeDelta; the pivot sits at that same
    // fraction of the anchor span, moved by anchoredPosition. For "stretch both, inset 20" the
    // width is 720 - 40 = 680, the pivot lands at x = 360, and the left edge at 360 - 0.5 * 680 =
    // 20.
    const LayoutCase cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}, {260, 600, 200, 80}},
        {"centre, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {200, 80}, {270, 580, 200, 80}},
        {"lower-left corner, pivot lower-left", {0, 0}, {0, 0}, {0, 0}, {5, 7}, {100, 50}, {5, 7, 100, 50}},
        {"upper-right corner, pivot upper-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50},
         {610, 1220, 100, 50}},
        {"top edge, pivot top-centre", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {720, 100}, {0, 1180, 720, 100}},
        {"stretch both, inset 20", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 680, 1240}},
        {"stretch across the bottom, 100 high", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100},
         {0, 30, 720, 100}},
        {"stretch, pivot off-centre, moved", {0, 0}, {1, 1}, {0, 0}, {15, 5}, {0, 0}, {15, 5, 720, 1280}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Elements from earlier cases stay under the canvas, so this also relies on siblings not
        // affecting each other's layout.
        RectTransform* rt = Rect(canvasObj, c.name, {}, {});
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        const UiRect r = rt->screenRect();
        EXPECT_FLOAT_EQ(r.x, c.screen.x);
        EXPECT_FLOAT_EQ(r.y, c.screen.y);
        EXPECT_FLOAT_EQ(r.width, c.screen.width);
        EXPECT_FLOAT_EQ(r.height, c.screen.height);
        // rect(): the size, and the lower-left corner relative to the pivot.
        EXPECT_FLOAT_EQ(rt->rect().width, c.screen.width);
        EXPECT_FLOAT_EQ(rt->rect().x, -c.pivot.x * c.screen.width);
        EXPECT_FLOAT_EQ(rt->rect().y, -c.pivot.y * c.screen.height);
    }
}

TEST_F(RectLayout, NestedRectsLayOutInsideTheirParentWithItsScale) {
    // A 400 x 300 panel centred 100 above the middle, scaled 1.5 around its pivot.
    RectTransform* panel = Rect(canvasObj, "Panel", {0, 100}, {400, 300});
    panel->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
    // Its child hangs from the panel's upper-left corner, 10 in and 10 down.
    RectTransform* child = Rect(panel->gameObject(), "Close", {10, -10}, {40, 20});
    // Position and size were already set by Rect(), so changing anchors and pivot must leave those
    // values alone: (10, -10) is now measured from the upper-left corner.
    child->SetAnchors({0, 1}, {0, 1});
    child->SetPivot({0, 1});
    // And a grandchild stretched over the child's right half.
    RectTransform* grand = Rect(child->gameObject(), "Half", {}, {0, 0});
    // With a zero sizeDelta the size comes from the anchors alone: half of 40 is 20 units, or 30
    // pixels after the panel's 1.5 scale.
    grand->SetAnchors({0.5f, 0}, {1, 1});

    const UiRect p = panel->screenRect();
    EXPECT_FLOAT_EQ(p.width, 600.0f);
    EXPECT_FLOAT_EQ(p.x, kCx - 300.0f);
    // The scaled height is 300 * 1.5 = 450, and half of it lies below the pivot, giving 640 + 100
    // - 225 = 515.
    EXPECT_FLOAT_EQ(p.y, kCy + 100.0f - 225.0f);
    const UiRect c = child->screenRect();
    EXPECT_FLOAT_EQ(c.x, p.x + 15.0f);
    EXPECT_FLOAT_EQ(c.y + c.height, p.y + p.height - 15.0f);
    EXPECT_FLOAT_EQ(c.width, 60.0f);
    EXPECT_FLOAT_EQ(child->rect().width, 40.0f);  // local units stay unscaled
    const UiRect g = grand->screenRect();
    EXPECT_FLOAT_EQ(g.x, c.x + 30.0f);
    EXPECT_FLOAT_EQ(g.width, 30.0f);
    EXPECT_FLOAT_EQ(g.height, c.height);
    EXPECT_FLOAT_EQ(grand->rect().width, 20.0f);
}

TEST_F(RectLayout, CanvasScaleFactorMapsCanvasUnitsToScreenPixels) {
    canvas->SetScaleFactor(2.0f);
    // The canvas's own rect shrinks as the factor grows: 720 / 2 = 360 units still cover the full
    // screen width.
    EXPECT_FLOAT_EQ(canvasObj->GetComponent<RectTransform>()->rect().width, 360.0f);
    RectTransform* rt = Rect(canvasObj, "Item", {50, 0}, {100, 100});
    const UiRect r = rt->screenRect();
    EXPECT_FLOAT_EQ(r.width, 200.0f);
    EXPECT_FLOAT_EQ(r.center().x, kCx + 100.0f);
    // A broken factor is refused and logged.
    canvas->SetScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "scaleFactor"));
}

TEST_F(RectLayout, AnchoredPositionIsTheTransformsLocalPosition) {
    RectTransform* rt = Rect(canvasObj, "Item", {30, 40}, {10, 10});
    EXPECT_EQ(rt->transform().localPosition(), glm::vec3(30, 40, 0));
    // An animation writing localPosition moves the element.
    rt->transform().SetLocalPosition({-5, 8, 0});
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-5, 8));
    EXPECT_FLOAT_EQ(rt->screenRect().center().x, kCx - 5.0f);
}

TEST_F(RectLayout, OffsetsAndSizeWithCurrentAnchorsKeepTheOtherEdge) {
    RectTransform* rt = Rect(canvasObj, "Bar", {0, 0}, {0, 0});
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0, 0});
    rt->SetOffsetMin({10, 20});
    // The offsets are measured from the anchor corners (0, 0) and (720, 0), so the right edge is
    // at 710 and the width is 710 - 10 = 700.
    rt->SetOffsetMax({-10, 120});
    UiRect r = rt->screenRect();
    EXPECT_FLOAT_EQ(r.x, 10.0f);
    EXPECT_FLOAT_EQ(r.y, 20.0f);
    EXPECT_FLOAT_EQ(r.width, 700.0f);
    EXPECT_FLOAT_EQ(r.height, 100.0f);
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-10, 120));

    // Width 300 on a stretched axis: sizeDelta absorbs the anchor span, the pivot (left) stays.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300.0f);
    r = rt->screenRect();
    // The anchors still span 720, so sizeDelta.x has to be 300 - 720 = -420.
    EXPECT_FLOAT_EQ(rt->rect().width, 300.0f);
    EXPECT_FLOAT_EQ(r.x, 10.0f);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 0.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 0.0f);
}

TEST_F(RectLayout, ElementOutsideAnyCanvasStillHasItsOwnSize) {
    eng::GameObject* loose = world().CreateObject("Toast");
    auto* rt = loose->AddComponent<RectTransform>();
    // There is no parent area to stretch over, so the size is sizeDelta itself.
    rt->SetSizeDelta({300, 80});
    EXPECT_FLOAT_EQ(rt->rect().width, 300.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 80.0f);
}

}  // namespace
}  // namespace capytest
