/*
 * Maintains the tree of scene objects: its links, active state, name lookups and attached
 * components. A linked object sits either in its parent's child list or in the world's root list,
 * and list order is sibling order. SetActive and SetParent sample the effective active state
 * before and after a change and hand the subtree to the world only when it flipped. Attaching a
 * component also draws a new version from a counter shared by the objects.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {
uint64_t g_lastComponentsVersion = 0;
}

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world), transform_(this) {
    ComponentsChanged();
}

void GameObject::ComponentsChanged() { componentsVersion_ = ++g_lastComponentsVersion; }
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    // Both samples are needed because an inactive ancestor masks the flag: switching a child on
    // under an inactive parent gives false and false, so nothing is activated.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    if (!was && now) world_->ActivateSubtree(this);
    if (was && !now) world_->DeactivateSubtree(this);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

int GameObject::sceneHandle() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        Log::Error("GameObject::GetChild: index " + std::to_string(index) + " out of range on '" + name + "'");
        return nullptr;
    }
    return children_[index];
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts the object itself, so parenting to itself is refused here too.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("GameObject::SetParent: '" + name + "' cannot become a child of its own descendant");
        return;
    }
    // World pose and scene are read through the old ancestors, so this must come before the links
    // change.
    const glm::vec3 wp = transform_.position();
    const glm::quat wr = transform_.rotation();
    const glm::vec3 ws = transform_.lossyScale();
    const bool wasActive = activeInHierarchy();
    const int scene = sceneHandle();

    world_->RemoveFromParentOrRoots(this);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        // A new root takes over its old root's scene, since scene_ on a child may be stale.
        scene_ = scene;
        world_->roots_.push_back(this);
    }

    if (worldPositionStays) {
        transform_.SetPosition(wp);
        transform_.SetRotation(wr);
        const glm::vec3 ps = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 becomes local 3; a zero parent scale leaves the
        // value undivided.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    } else {
        transform_.Touch();
    }
    // Runs last, so components woken by it see the final parent and pose.
    SetActiveFlagsFromParent(wasActive);
}

void GameObject::SetActiveFlagsFromParent(bool wasActive) {
    const bool now = activeInHierarchy();
    if (!wasActive && now) world_->ActivateSubtree(this);
    if (wasActive && !now) world_->DeactivateSubtree(this);
}

int GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index counts only the other siblings: moving A to 2 in A, B,
    // C gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    // Takes the first living match at each level and does not backtrack to a namesake. With a
    // trailing slash, "Arm/" leaves an empty path and returns Arm.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children_) {
            if (c->IsAlive() && c->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view n) const {
    for (GameObject* c : children_) {
        if (!c->IsAlive()) continue;
        if (c->name == n) return c;
        // A match deep under an earlier child wins over a later direct child.
        if (GameObject* g = c->FindDeep(n)) return g;
    }
    return nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    ComponentsChanged();
    world_->RegisterComponent(raw);
    return raw;
}

}  // namespace eng
