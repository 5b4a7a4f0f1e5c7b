/*
 * Keeps builder functions in one map by path and turns them into placed objects. The path
 * overloads of Instantiate look the builder up and pass it to the builder overloads, which run it
 * in the current world inside a BuildScope. That scope holds back creation callbacks until the
 * root has its parent and placement.
 */
#include "engine/core/templates.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {
namespace {
// Built on first use, so registration from another file's static initializer finds a ready map.
// std::less<> allows lookup by string_view without a temporary string.
std::map<std::string, TemplateBuilder, std::less<>>& Registry() {
    static std::map<std::string, TemplateBuilder, std::less<>> registry;
    return registry;
}
}  // namespace

void Templates::Register(std::string path, TemplateBuilder build) { Registry()[std::move(path)] = std::move(build); }

// The pointer stays good while other paths come and go, since map nodes do not move; Unregister of
// this path ends it.
const TemplateBuilder* Templates::Find(std::string_view path) {
    auto& r = Registry();
    auto it = r.find(path);
    return it == r.end() ? nullptr : &it->second;
}

void Templates::Unregister(std::string_view path) {
    auto& r = Registry();
    auto it = r.find(path);
    if (it != r.end()) r.erase(it);
}

GameObject* Instantiate(const TemplateBuilder& build, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
    World& w = World::Current();
    BuildScope scope(w);
    GameObject* root = build ? build(w) : nullptr;
    if (!root) return nullptr;
    // Parent first: SetPosition and SetRotation turn world values into local ones through it.
    if (parent) root->SetParent(parent, false);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    return root;
}

GameObject* Instantiate(const TemplateBuilder& build, GameObject* parent) {
    World& w = World::Current();
    BuildScope scope(w);
    GameObject* root = build ? build(w) : nullptr;
    if (!root) return nullptr;
    if (parent) root->SetParent(parent, false);
    return root;
}

GameObject* Instantiate(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
    const TemplateBuilder* b = Templates::Find(path);
    if (!b) {
        Log::Error("Instantiate: no template at '" + std::string(path) + "'");
        return nullptr;
    }
    return Instantiate(*b, position, rotation, parent);
}

GameObject* Instantiate(std::string_view path, GameObject* parent) {
    const TemplateBuilder* b = Templates::Find(path);
    if (!b) {
        Log::Error("Instantiate: no template at '" + std::string(path) + "'");
        return nullptr;
    }
    return Instantiate(*b, parent);
}

}  // namespace eng
