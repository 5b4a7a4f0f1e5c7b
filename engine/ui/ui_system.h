#pragma once
// UiSystem: draws the interface and routes the pointer.
//
// Drawing order: root canvases by sortingOrder (ties: the order they were enabled), then each
// canvas's hierarchy depth-first, a parent before its children and earlier siblings before later
// ones, so children cover parents and later siblings cover earlier ones. Inactive objects and
// disabled graphics are skipped; every CanvasGroup multiplies its alpha into everything below it.
// Pointer hits test the same list from the top down.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Canvas;
class CanvasGroup;
class Graphic;
class World;

class UiSystem : public EngineSystem {
public:
    // The logical portrait screen every interface is laid out on, pixels.
    static inline const glm::vec2 kDefaultScreenSize{720.0f, 1280.0f};

    // Picks up the canvases already enabled in `world`; later ones register themselves.
    explicit UiSystem(World& world);

    glm::vec2 screenSize() const { return screenSize_; }
    // Logical screen size in pixels; non-positive sizes are refused (logged).
    void SetScreenSize(glm::vec2 size);

    // Appends the interface's quads to `list` (top-left, y-down logical pixels), in drawing order.
    void Paint(UiDrawList& list);
    // The topmost element under a screen point (y up) that takes pointer hits, or nullptr.
    GameObject* RaycastUi(glm::vec2 screenPoint);

    PointerInput& pointer() { return pointer_; }
    // Raw pointer events in logical screen points (y up), delivered at step 1 of the next frame.
    void InjectPointerDown(glm::vec2 pos) { pointer_.InjectPointerDown(pos); }
    void InjectPointerMove(glm::vec2 pos) { pointer_.InjectPointerMove(pos); }
    void InjectPointerUp(glm::vec2 pos) { pointer_.InjectPointerUp(pos); }
    // What a press that misses the interface hits in the scene (the camera ray + physics).
    void SetWorldPicker(PointerInput::Picker picker) { pointer_.SetWorldPicker(std::move(picker)); }

    void DispatchInput() override { pointer_.Dispatch(); }
    void OnComponentDestroyed(Component* c) override;

    // Called by Canvas when it is enabled / disabled.
    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);

private:
    struct CanvasEntry {
        Ref<Canvas> canvas;
        uint64_t seq;
    };
    struct Item {
        Graphic* graphic;
        UiFrame frame;
        float alpha;
        bool blocksRaycasts;
    };

    // What the walk needs of one object, found once (not by casts every frame) and looked up again
    // only when its components change.
    struct Node {
        uint64_t version = 0;  // GameObject::componentsVersion when found
        uint64_t seenAt = 0;   // the walk that last visited it, for dropping stale entries
        const CanvasGroup* group = nullptr;
        const RectTransform* rect = nullptr;
        std::vector<Graphic*> graphics;  // in component order
    };
    const Node& NodeOf(const GameObject& obj);

    // Fills items_ in drawing order.
    void Collect();
    void Walk(GameObject& obj, const Node& node, const UiFrame& frame, float alpha, bool blocks);

    World& world_;
    glm::vec2 screenSize_ = kDefaultScreenSize;
    PointerInput pointer_;
    std::vector<CanvasEntry> canvases_;
    uint64_t nextSeq_ = 0;
    std::vector<Item> items_;
    std::unordered_map<const GameObject*, Node> nodes_;
    uint64_t walks_ = 0;
};

}  // namespace eng
