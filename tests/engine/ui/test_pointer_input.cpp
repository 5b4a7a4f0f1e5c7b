/*
 * Drives the pointer input of the UI with queued presses, moves and releases, then checks who
 * heard them. The tests inject events into `ui`, call Tick to have them delivered, and compare the
 * journal that the recorders share, or the counters and state of buttons, toggles and a world
 * object. Since delivery waits for Tick, what a test changes between an injection and the Tick is
 * already in force when the event is handled. Positions are given relative to the screen centre,
 * where the test images sit by default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace capytest {
namespace {

using eng::PointerEventData;

// Writes every event it gets as "kind name" (drag events with their delta) into a shared journal.
class Recorder : public eng::Component,
                 public eng::IPointerDownHandler,
                 public eng::IPointerUpHandler,
                 public eng::IPointerClickHandler,
                 public eng::IBeginDragHandler,
                 public eng::IDragHandler,
                 public eng::IEndDragHandler {
public:
    // The journal is borrowed, not owned. Recorders given the same vector write into one list, so
    // the order of events across objects can be compared.
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData& e) override { Note("begin", &e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", &e); }
    void OnEndDrag(const PointerEventData& e) override { Note("end", &e); }
    // Copied from begin, drag and end events alone; down, up and click pass no event to Note and
    // leave it as it was.
    PointerEventData last;

private:
    void Note(const char* kind, const PointerEventData* e = nullptr) {
        // Appends, not operator+: GCC 12 warns falsely on "literal" + std::string&& at -O3.
        std::string s(kind);
        s += ' ';
        s += gameObject()->name;
        if (e) {
            s += ' ';
            // The cast drops the fraction towards zero, so a delta of 10.9 would read as 10. The
            // tests move by whole pixels to keep the journal text exact.
            s += std::to_string(static_cast<int>(e->delta.x));
            s += ',';
            s += std::to_string(static_cast<int>(e->delta.y));
        }
        journal_->push_back(s);
        if (e) last = *e;
    }
    std::vector<std::string>* journal_;
};

// Only a press handler: what a tile in the scene has.
class PressOnly : public eng::Component, public eng::IPointerDownHandler {
public:
    explicit PressOnly(int* presses) : presses_(presses) {}
    void OnPointerDown(const PointerEventData&) override { ++*presses_; }

private:
    int* presses_;
};

class PointerTest : public UiTest {
protected:
    // A recording image at `pos` (offset from the screen centre), 100 x 100.
    Recorder* Target(eng::GameObject* parent, const std::string& name, glm::vec2 pos = {}) {
        eng::Image* img = Img(parent, name, pos, {100, 100});
        return img->gameObject()->AddComponent<Recorder>(&journal);
    }
    // Press and release are both queued before the one Tick, so a whole tap is handled within a
    // single frame.
    void Tap(glm::vec2 p) {
        ui.InjectPointerDown(p);
        ui.InjectPointerUp(p);
        Tick();
    }
    std::vector<std::string> journal;
    const glm::vec2 centre{kCx, kCy};
};

TEST_F(PointerTest, EventsWaitForTheNextFrameAndTheTopmostElementWins) {
    Target(canvasObj, "Back");
    Target(canvasObj, "Front");
    ui.InjectPointerDown(centre);
    ui.InjectPointerUp(centre);
    EXPECT_TRUE(journal.empty());  // queued, not delivered at once
    Tick();
    // Both images cover the centre and have the same parent; the later sibling lies on top and
    // hears everything, the one behind it nothing. Up comes before click.
    EXPECT_EQ(journal, (std::vector<std::string>{"down Front", "up Front", "click Front"}));

    // A canvas sorted above takes the hit.
    eng::GameObject* overlay = world().CreateObject("Overlay");
    overlay->AddComponent<eng::Canvas>()->SetSortingOrder(1);
    Target(overlay, "Dialog");
    journal.clear();
    Tap(centre);
    // Looking at the first entry is enough here: the press shows which canvas took the hit.
    EXPECT_EQ(journal.front(), "down Dialog");
}

TEST_F(PointerTest, HitsPassThroughGroupsThatDoNotBlockAndNonTargets) {
    Target(canvasObj, "Back");
    Recorder* front = Target(canvasObj, "Front");
    Recorder* child = Target(front->gameObject(), "Child");
    auto* group = front->gameObject()->AddComponent<eng::CanvasGroup>();

    // Back, Front and Child all cover the centre, stacked in that order, and Child sits inside the
    // group on Front. The expected name is the first of them from the top that is still allowed to
    // take the hit.
    const struct {
        const char* what;
        bool blocks, frontTarget, childTarget;
        const char* expected;
    } cases[] = {
        {"child on top takes it", true, true, true, "down Child"},
        {"group lets hits through: its whole subtree", false, true, true, "down Back"},
        {"child not a target: the front image below it", true, true, false, "down Front"},
        {"neither a target", true, false, false, "down Back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three switches are set for each row, because the objects live on through the loop
        // and would otherwise keep the settings of the row before.
        group->SetBlocksRaycasts(c.blocks);
        front->GetComponent<eng::Image>()->SetRaycastTarget(c.frontTarget);
        child->GetComponent<eng::Image>()->SetRaycastTarget(c.childTarget);
        journal.clear();
        Tap(centre);
        // Stops the test when nothing was heard, since front() on an empty vector is undefined.
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.front(), c.expected);
    }
}

TEST_F(PointerTest, HandlerIsTheNearestUpTheHierarchyAndOnlyWhileEnabled) {
    Recorder* panel = Target(canvasObj, "Panel");
    // A plain picture on the panel: no handler of its own, so the panel gets the events.
    Img(panel->gameObject(), "Picture", {}, {50, 50});
    Tap(centre);
    EXPECT_EQ(journal, (std::vector<std::string>{"down Panel", "up Panel", "click Panel"}));
    // Nothing above the panel has a handler either, so with its recorder disabled the tap ends up
    // nowhere.
    panel->SetEnabled(false);
    journal.clear();
    Tap(centre);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PointerTest, ButtonClicksOnlyWhenPressableAndReleasedOnIt) {
    eng::Image* img = Img(canvasObj, "Btn", {}, {100, 100});
    auto* button = img->gameObject()->AddComponent<eng::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The group sits on the canvas object, the button's parent, so it acts on the button from
    // above.
    auto* group = canvasObj->AddComponent<eng::CanvasGroup>();

    const struct {
        const char* what;
        bool interactable, groupInteractable;
        glm::vec2 release;
        int clicks;
    } cases[] = {
        {"press and release inside", true, true, {kCx + 20, kCy}, 1},
        {"released outside", true, true, {kCx + 200, kCy}, 0},
        {"not pressable", false, true, {kCx, kCy}, 0},
        {"group not interactable", true, false, {kCx, kCy}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button->SetInteractable(c.interactable);
        group->SetInteractable(c.groupInteractable);
        clicks = 0;
        ui.InjectPointerDown(centre);
        // The button is 100 wide, reaching 50 px to either side of the centre: a release 20 px to
        // the right is still on it, one 200 px to the right is off it.
        ui.InjectPointerUp(c.release);
        Tick();
        EXPECT_EQ(clicks, c.clicks);
    }

    // A press that began while the button could not be pressed (a closing panel, a covered lobby)
    // is no click even if the button is pressable again by the release.
    for (const bool viaGroup : {false, true}) {
        SCOPED_TRACE(viaGroup ? "group made interactable mid-press" : "button made pressable mid-press");
        // One of the two switches is off in each pass: the button's own in the first, the group's
        // in the second.
        button->SetInteractable(viaGroup);
        group->SetInteractable(!viaGroup);
        clicks = 0;
        ui.InjectPointerDown(centre);
        // Delivers the press while the button is still blocked. Without this Tick both events
        // would be handled after the switches are back on, and the case would not be tested.
        Tick();
        button->SetInteractable(true);
        group->SetInteractable(true);
        ui.InjectPointerUp(centre);
        Tick();
        EXPECT_EQ(clicks, 0);
        Tap(centre);
        EXPECT_EQ(clicks, 1) << "the next press of its own counts";
    }

    // Pressed tint while held, disabled tint when not pressable.
    button->SetInteractable(true);
    group->SetInteractable(true);
    ui.InjectPointerDown(centre);
    Tick();
    EXPECT_EQ(img->stateTint(), button->pressedColor);
    ui.InjectPointerUp(centre);
    Tick();
    EXPECT_EQ(img->stateTint(), button->normalColor);
    group->SetInteractable(false);
    Tick();
    EXPECT_EQ(img->stateTint(), button->disabledColor);
    eng::UiDrawList list;
    ui.Paint(list);
    // The button's image is the one graphic this test creates, so vertex 0 belongs to its quad.
    // This checks that the tint reaches the painted colour and not just stateTint().
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, button->disabledColor.a);
}

TEST_F(PointerTest, DragGoesToWhereItBeganWithDeltasAndCancelsTheClick) {
    Recorder* item = Target(canvasObj, "Item");
    Target(canvasObj, "Other", {300, 0});  // released over this one: it hears nothing
    ui.InjectPointerDown(centre);
    ui.InjectPointerMove(centre + glm::vec2(6, 0));  // within the 10 px threshold: no drag yet
    Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"down Item"}));
    // Now 16 px from the press, past the threshold. The delta counts from the previous position,
    // not from the press: 16 - 6 = 10, and begin and the first drag both report it.
    ui.InjectPointerMove(centre + glm::vec2(16, 0));
    ui.InjectPointerMove(centre + glm::vec2(216, -30));  // off the item
    Tick();
    ui.InjectPointerUp(centre + glm::vec2(300, -30));
    Tick();
    // The release has a delta of its own, 300 - 216 = 84 across and none down, which the end event
    // carries. Up comes before end, and no click follows.
    EXPECT_EQ(journal, (std::vector<std::string>{"down Item", "begin Item 10,0", "drag Item 10,0",
                                                 "drag Item 200,-30", "up Item", "end Item 84,0"}));
    EXPECT_EQ(item->last.pressPosition, centre);
    EXPECT_EQ(item->last.pointerDrag, item->gameObject());

    // Dragged away and back, released on the item itself: still no click.
    journal.clear();
    ui.InjectPointerDown(centre);
    ui.InjectPointerMove(centre + glm::vec2(0, 30));
    ui.InjectPointerUp(centre);
    Tick();
    // The release is back at the press point, but the 30 px move had already started a drag, and
    // that rules out the click. The way back shows as -30 in the end event.
    EXPECT_EQ(journal, (std::vector<std::string>{"down Item", "begin Item 0,30", "drag Item 0,30", "up Item",
                                                 "end Item 0,-30"}));
}

TEST_F(PointerTest, DragOfAParentStripReleasesTheButtonPressedOnIt) {
    // A page strip that only drags, with a button on it.
    class DragOnly : public eng::Component, public eng::IBeginDragHandler, public eng::IDragHandler {
    public:
        void OnBeginDrag(const PointerEventData&) override { ++begins; }
        void OnDrag(const PointerEventData& e) override { moved += e.delta; }
        int begins = 0;
        glm::vec2 moved{0.0f};
    };
    eng::Image* strip = Img(canvasObj, "Strip", {}, {400, 200});
    auto* drag = strip->gameObject()->AddComponent<DragOnly>();
    eng::Image* img = Img(strip->gameObject(), "Btn", {}, {50, 50});
    auto* button = img->gameObject()->AddComponent<eng::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    ui.InjectPointerDown(centre);
    Tick();
    EXPECT_TRUE(button->isPressed());
    // 40 px is past the drag threshold. The button has no drag handler, so the drag goes to the
    // strip, its parent.
    ui.InjectPointerMove(centre + glm::vec2(-40, 0));
    Tick();
    EXPECT_FALSE(button->isPressed());  // let go once the strip took the drag
    EXPECT_EQ(drag->begins, 1);
    ui.InjectPointerMove(centre + glm::vec2(-50, 0));
    ui.InjectPointerUp(centre);
    Tick();
    // The two moves add up to -40 + -10 = -50. The way back to the centre comes with the release,
    // not as a drag, so it is not added, and releasing over the button gives no click.
    EXPECT_EQ(drag->moved, glm::vec2(-50, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, MissOnTheInterfaceReachesTheWorldPicker) {
    Target(canvasObj, "Hud", {0, 500});
    int tilePresses = 0;
    eng::GameObject* tile = world().CreateObject("Tile");
    tile->transform().SetPosition({100, 100, 0});
    eng::GameObject* face = world().CreateObject("Face", tile);  // the picker hits the child collider
    // The handler is on the parent while the picker returns the child, so the press has to climb
    // the hierarchy just as it does for interface objects.
    tile->AddComponent<PressOnly>(&tilePresses);
    std::vector<glm::vec2> asked;
    // Stands in for the camera ray: objects within 30 px of their x/y are hit.
    ui.SetWorldPicker([&](glm::vec2 p) -> eng::GameObject* {
        // Noted before the distance test, so misses are recorded too and an empty list proves the
        // picker was not called.
        asked.push_back(p);
        return glm::length(p - glm::vec2(100, 100)) < 30.0f ? face : nullptr;
    });

    // The offset from the tile is (10, -5), about 11 px and well within the 30 px radius.
    Tap({110, 95});
    EXPECT_EQ(tilePresses, 1);
    Tap({400, 400});  // hits nothing anywhere
    EXPECT_EQ(tilePresses, 1);
    asked.clear();
    Tap({kCx, kCy + 500});  // on the interface: the world is not asked
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(journal.front(), "down Hud");
}

TEST_F(PointerTest, DestroyedTargetsMidGestureAreSkippedAndAMissedReleaseIsClosed) {
    Recorder* item = Target(canvasObj, "Item");
    ui.InjectPointerDown(centre);
    ui.InjectPointerMove(centre + glm::vec2(20, 0));
    Tick();
    // Destroyed between frames, in mid-drag. The move and release that follow have no target left,
    // so the journal gains no drag, up or end entry. `item` must not be used from here on.
    world().DestroyImmediate(item->gameObject());
    ui.InjectPointerMove(centre + glm::vec2(40, 0));
    ui.InjectPointerUp(centre + glm::vec2(40, 0));
    Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"down Item", "begin Item 20,0", "drag Item 20,0"}));

    // A second press without a release (a lost touch-up) ends the first gesture before starting.
    Target(canvasObj, "Next");
    journal.clear();
    ui.InjectPointerDown(centre);
    ui.InjectPointerDown(centre);
    ui.InjectPointerUp(centre);
    Tick();
    // The second press closes the first gesture as if released at that spot, on the same object,
    // so it even counts as a click. The real release then completes the second gesture.
    EXPECT_EQ(journal, (std::vector<std::string>{"down Next", "up Next", "click Next", "down Next", "up Next",
                                                 "click Next"}));
    // A release with no press is ignored.
    journal.clear();
    ui.InjectPointerUp(centre);
    Tick();
    EXPECT_TRUE(journal.empty());
}

TEST_F(PointerTest, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
    eng::Image* box = Img(canvasObj, "Sound", {}, {80, 80});
    eng::Image* mark = Img(box->gameObject(), "Check", {}, {40, 40});
    // The mark lies over the middle of the box; as a non-target it lets the tap land on the box
    // itself.
    mark->SetRaycastTarget(false);
    auto* toggle = box->gameObject()->AddComponent<eng::Toggle>();
    toggle->SetGraphic(mark);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_FALSE(mark->enabled());

    Tap(centre);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->enabled());
    toggle->SetIsOn(true);  // same value: silent
    // Turns the toggle off without telling the listener, though the mark still follows the value.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark->enabled());
    toggle->SetInteractable(false);
    Tap(centre);
    EXPECT_FALSE(toggle->isOn());
    toggle->SetInteractable(true);
    toggle->SetIsOn(true);
    // One entry is from the first tap and one from the last SetIsOn(true), which is a real change
    // because the toggle was off. The repeated value, the silent change and the tap while not
    // interactable add nothing.
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace capytest
