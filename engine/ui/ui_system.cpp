/*
 * Flattens the enabled canvases into one back-to-front item list, which painting reads forwards
 * and hit testing backwards, so what is drawn on top is also tested first. Paint and RaycastUi
 * each rebuild the list through Collect and Walk, because items hold raw Graphic pointers that may
 * not outlive the call. Component lookups are kept per object in nodes_ and refreshed when the
 * object's component version moves.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace eng {

UiSystem::UiSystem(World& world)
    : world_(world), pointer_([this](glm::vec2 p) { return RaycastUi(p); }) {
    for (Canvas* c : world_.FindObjectsOfType<Canvas>()) {
        if (c->isActiveAndEnabled()) RegisterCanvas(c);
    }
    items_.reserve(64);
}

void UiSystem::SetScreenSize(glm::vec2 size) {
    // Written as a negation so that NaN is refused too.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        Log::Warning("[UiSystem] screen size must be positive, got " + std::to_string(size.x) + " x " +
                     std::to_string(size.y));
        return;
    }
    screenSize_ = size;
}

void UiSystem::RegisterCanvas(Canvas* c) {
    for (const CanvasEntry& e : canvases_)
        if (e.canvas == c) return;
    // A canvas disabled and enabled again gets a new number, so it moves above its ties in
    // sortingOrder.
    canvases_.push_back({Ref<Canvas>(c), nextSeq_++});
}

void UiSystem::UnregisterCanvas(Canvas* c) {
    std::erase_if(canvases_, [c](const CanvasEntry& e) { return e.canvas == c || !e.canvas; });
}

void UiSystem::OnComponentDestroyed(Component* c) {
    if (auto* canvas = dynamic_cast<Canvas*>(c)) UnregisterCanvas(canvas);
}

const UiSystem::Node& UiSystem::NodeOf(const GameObject& obj) {
    Node& n = nodes_[&obj];
    // Stamped before the early return, so unchanged objects still count as visited and stay
    // cached.
    n.seenAt = walks_;
    if (n.version == obj.componentsVersion()) return n;
    n.version = obj.componentsVersion();
    n.group = obj.GetComponent<CanvasGroup>();
    n.rect = obj.GetComponent<RectTransform>();
    n.graphics.clear();
    for (const auto& comp : obj.components())
        if (auto* graphic = dynamic_cast<Graphic*>(comp.get())) n.graphics.push_back(graphic);
    return n;
}

// The purge runs every 256 walks: at walk 512 it drops entries last seen before walk 256.
void UiSystem::Collect() {
    // Objects not visited for a while (destroyed, or out of every canvas) leave the cache.
    if (++walks_ % 256 == 0) std::erase_if(nodes_, [this](const auto& e) { return e.second.seenAt + 256 < walks_; });
    items_.clear();
    // Dead canvases go first, since the sort and the loop below dereference each entry.
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    std::sort(canvases_.begin(), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        const int oa = a.canvas->sortingOrder(), ob = b.canvas->sortingOrder();
        return oa != ob ? oa < ob : a.seq < b.seq;
    });
    for (const CanvasEntry& e : canvases_) {
        Canvas* c = e.canvas.get();
        // Nested canvases are reached from their root's walk; starting at them too would list
        // their graphics twice.
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        Walk(*c->gameObject(), NodeOf(*c->gameObject()), FrameOf(*c->gameObject()), 1.0f, true);
    }
}

void UiSystem::Walk(GameObject& obj, const Node& node, const UiFrame& frame, float alpha, bool blocks) {
    // Groups nest: 0.5 inside 0.5 gives alpha 0.25, and once one stops blocking, nothing beneath
    // it can block again.
    if (const CanvasGroup* g = node.group; g && g->IsAlive() && g->enabled()) {
        alpha *= g->alpha();
        blocks = blocks && g->blocksRaycasts();
    }
    for (Graphic* graphic : node.graphics) {
        if (!graphic->IsAlive() || !graphic->enabled()) continue;
        items_.push_back({graphic, frame, alpha, blocks});
    }
    for (GameObject* child : obj.children()) {
        if (!child->IsAlive() || !child->activeSelf()) continue;
        // Node references stay valid while the cache grows (an unordered_map never moves its entries).
        const Node& childNode = NodeOf(*child);
        const RectTransform* rt = childNode.rect && childNode.rect->IsAlive() ? childNode.rect : nullptr;
        Walk(*child, childNode, frame.Child(*child, rt), alpha, blocks);
    }
}

void UiSystem::Paint(UiDrawList& list) {
    Collect();
    for (const Item& it : items_) it.graphic->Populate(list, it.frame, it.alpha, screenSize_.y);
}

GameObject* UiSystem::RaycastUi(glm::vec2 p) {
    Collect();
    // Alpha is not tested, so a fully faded target still takes the hit.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->blocksRaycasts || !it->graphic->raycastTarget()) continue;
        if (it->frame.ScreenRect().Contains(p)) return it->graphic->gameObject();
    }
    return nullptr;
}

}  // namespace eng
