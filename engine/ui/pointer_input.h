#pragma once
// One pointer (the mouse on desktop, the first finger on touch) turned into interface and world
// events. The window feeds raw events in logical screen points (y up, origin bottom-left); they are
// queued and dispatched, in order, at step 1 of the next frame.
//
// A press goes to the topmost interface element under it that takes hits, else to whatever the
// world picker answers (camera ray + physics). From the hit object the nearest handler up the
// hierarchy receives each kind of event:
//   down        IPointerDownHandler (also the press owner; without one, the click handler is)
//   move        once the pointer is more than dragThreshold from the press: IBeginDragHandler, then
//               IDragHandler on every move, both on the object the drag began on, wherever the
//               pointer is now; the press owner then gets its up event and no click
//   up          IPointerUpHandler of the press owner, IPointerClickHandler when the release is over
//               the same click handler and no drag began, then IEndDragHandler
// Components get events only while enabled and active.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"

namespace eng {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.0f};       // logical screen pixels, y up
    glm::vec2 delta{0.0f};          // movement since the previous pointer event, screen pixels
    glm::vec2 pressPosition{0.0f};  // where the press began
    GameObject* pointerPress = nullptr;  // the press owner (see above), or none
    GameObject* pointerDrag = nullptr;   // the object that takes drag events, or none
    GameObject* hitObject = nullptr;     // what is under the pointer for this event, or none
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class PointerInput {
public:
    using Picker = std::function<GameObject*(glm::vec2 screenPoint)>;

    // `uiRaycast` answers the topmost interface element under a point (or nullptr).
    explicit PointerInput(Picker uiRaycast);

    // Raw events, logical screen points; queued for the next dispatch.
    void InjectPointerDown(glm::vec2 pos);
    void InjectPointerMove(glm::vec2 pos);
    void InjectPointerUp(glm::vec2 pos);
    // Answers the scene object under a screen point when no interface element is there.
    void SetWorldPicker(Picker picker) { worldPicker_ = std::move(picker); }
    // Distance from the press, screen pixels, beyond which a move starts a drag (default 10).
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float px) { dragThreshold_ = px < 0.0f ? 0.0f : px; }

    // Delivers the queued events in order (frame step 1). Events injected meanwhile wait.
    void Dispatch();
    // Interface element first, then the world picker.
    GameObject* Raycast(glm::vec2 pos) const;

    bool isPressed() const { return pressed_; }
    bool isDragging() const { return dragging_; }

private:
    enum class Kind { Down, Move, Up };
    struct RawEvent {
        Kind kind;
        glm::vec2 pos;
    };

    void Down(glm::vec2 pos);
    void Move(glm::vec2 pos);
    void Up(glm::vec2 pos);
    PointerEventData Data(glm::vec2 pos, glm::vec2 delta, GameObject* hit) const;
    void Reset();

    Picker uiRaycast_;
    Picker worldPicker_;
    float dragThreshold_ = 10.0f;
    std::vector<RawEvent> queue_;
    std::vector<RawEvent> dispatching_;

    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    glm::vec2 pressPosition_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    Ref<GameObject> downTarget_;
    Ref<GameObject> press_;
    Ref<GameObject> clickTarget_;
    Ref<GameObject> drag_;
};

}  // namespace eng
