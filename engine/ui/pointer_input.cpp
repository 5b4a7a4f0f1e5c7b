/*
 * Queues raw pointer events and turns them into handler calls on game objects. Dispatch replays
 * the queue through Down, Move and Up, which share one gesture state. Down raycasts once and fixes
 * the press, click and drag objects; Move works on those without a new raycast; Up raycasts again
 * to decide on the click and then clears the gesture through Reset.
 */
#include "engine/ui/pointer_input.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"

namespace eng {
namespace {

// Calls `fn` on every enabled component of `obj` (active in the hierarchy) that implements H.
// Indexing, not iterators: a handler may add components to its own object.
template <class H, class F>
void Send(GameObject* obj, F&& fn) {
    // A null object is accepted, so callers can pass an empty target without checking.
    if (!obj || !obj->IsAlive()) return;
    const auto& comps = obj->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c || !c->IsAlive() || !c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) fn(*h);
        // The handler just called may have destroyed the object, so this is checked before the
        // next component is touched.
        if (!obj->IsAlive()) return;
    }
}

// True when a single live, enabled component implements at least one of the kinds H.
template <class... H>
bool Handles(const GameObject* obj) {
    for (const auto& c : obj->components()) {
        if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
        if ((... || (dynamic_cast<H*>(c.get()) != nullptr))) return true;
    }
    return false;
}

// The nearest object from `hit` up to the root with a handler of one of the kinds H.
template <class... H>
GameObject* FindUp(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (o->IsAlive() && Handles<H...>(o)) return o;
    }
    return nullptr;
}

}  // namespace

PointerInput::PointerInput(Picker uiRaycast) : uiRaycast_(std::move(uiRaycast)) {
    queue_.reserve(16);
    dispatching_.reserve(16);
}

void PointerInput::InjectPointerDown(glm::vec2 pos) { queue_.push_back({Kind::Down, pos}); }
void PointerInput::InjectPointerMove(glm::vec2 pos) { queue_.push_back({Kind::Move, pos}); }
void PointerInput::InjectPointerUp(glm::vec2 pos) { queue_.push_back({Kind::Up, pos}); }

void PointerInput::Dispatch() {
    if (queue_.empty()) return;
    dispatching_.clear();
    // Handlers that inject events append to queue_, so the loop below walks a vector that does not
    // grow under it.
    dispatching_.swap(queue_);  // both keep their capacity
    for (const RawEvent& e : dispatching_) {
        switch (e.kind) {
            case Kind::Down: Down(e.pos); break;
            case Kind::Move: Move(e.pos); break;
            case Kind::Up: Up(e.pos); break;
        }
    }
    dispatching_.clear();
}

GameObject* PointerInput::Raycast(glm::vec2 pos) const {
    if (uiRaycast_) {
        if (GameObject* ui = uiRaycast_(pos)) return ui;
    }
    return worldPicker_ ? worldPicker_(pos) : nullptr;
}

PointerEventData PointerInput::Data(glm::vec2 pos, glm::vec2 delta, GameObject* hit) const {
    PointerEventData d;
    d.position = pos;
    d.delta = delta;
    d.pressPosition = pressPosition_;
    d.pointerPress = press_.get();
    d.pointerDrag = drag_.get();
    d.hitObject = hit;
    d.dragging = dragging_;
    return d;
}

// pressPosition_ and lastPosition_ are kept; the next Move needs lastPosition_ for its delta.
void PointerInput::Reset() {
    pressed_ = dragging_ = eligibleForClick_ = false;
    downTarget_.reset();
    press_.reset();
    clickTarget_.reset();
    drag_.reset();
}

void PointerInput::Down(glm::vec2 pos) {
    // A press without a release in between (a lost touch-up): finish the old gesture first.
    if (pressed_) Up(lastPosition_);
    GameObject* hit = Raycast(pos);
    pressed_ = true;
    dragging_ = false;
    eligibleForClick_ = true;
    pressPosition_ = pos;
    lastPosition_ = pos;
    downTarget_ = FindUp<IPointerDownHandler>(hit);
    clickTarget_ = FindUp<IPointerClickHandler>(hit);
    // The two targets may differ: with a down handler on a child and a click handler on its
    // parent, the child owns the press and the parent still gets the click.
    press_ = downTarget_ ? downTarget_ : clickTarget_;
    drag_ = FindUp<IBeginDragHandler, IDragHandler, IEndDragHandler>(hit);
    const PointerEventData d = Data(pos, glm::vec2(0.0f), hit);
    Send<IPointerDownHandler>(downTarget_.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void PointerInput::Move(glm::vec2 pos) {
    const glm::vec2 delta = pos - lastPosition_;
    // Updated even when nothing is pressed, so a delta always spans just one event.
    lastPosition_ = pos;
    if (!pressed_ || !drag_) return;
    if (!dragging_) {
        // The distance is measured from the press, not from the last event, so slow movement adds
        // up. At a threshold of 10, exactly 10 pixels is still no drag.
        if (glm::length(pos - pressPosition_) <= dragThreshold_) return;
        dragging_ = true;
        eligibleForClick_ = false;
        if (press_ && press_ != drag_) {
            // The press turned into a drag of something else (a strip under a button): the press
            // owner lets go now.
            const PointerEventData up = Data(pos, delta, nullptr);
            Send<IPointerUpHandler>(press_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
            press_.reset();
        }
        // Built after the release above, so pointerPress is null here when the press owner was let
        // go.
        const PointerEventData begin = Data(pos, delta, nullptr);
        Send<IBeginDragHandler>(drag_.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
    }
    const PointerEventData d = Data(pos, delta, nullptr);
    Send<IDragHandler>(drag_.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void PointerInput::Up(glm::vec2 pos) {
    if (!pressed_) return;
    const glm::vec2 delta = pos - lastPosition_;
    lastPosition_ = pos;
    GameObject* hit = Raycast(pos);
    // Captured before any handler runs, so the up, click and end-drag handlers all see the same
    // state.
    const PointerEventData d = Data(pos, delta, hit);
    Send<IPointerUpHandler>(press_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Comparing handlers rather than hit objects lets a press on a button's label and a release on
    // its background count as one click.
    if (eligibleForClick_ && clickTarget_ && FindUp<IPointerClickHandler>(hit) == clickTarget_.get()) {
        Send<IPointerClickHandler>(clickTarget_.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (dragging_ && drag_) {
        Send<IEndDragHandler>(drag_.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    Reset();
}

}  // namespace eng
