#pragma once
// Templates: builder functions registered under a resource path ("UI/Wnd/HUDWnd"), copied into the
// world with Instantiate. A builder creates a hierarchy and returns its root; creation callbacks run
// once the copy is placed.
#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;
class World;

using TemplateBuilder = std::function<GameObject*(World&)>;

class Templates {
public:
    static void Register(std::string path, TemplateBuilder build);
    // The builder under `path`, or nullptr when none is registered.
    static const TemplateBuilder* Find(std::string_view path);
    static bool Has(std::string_view path) { return Find(path) != nullptr; }
    static void Unregister(std::string_view path);
};

// A copy of the template at a world position and rotation, under `parent` if given.
// An unknown path logs an error and answers nullptr.
GameObject* Instantiate(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
// A copy under `parent` keeping the template's own local placement.
GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
GameObject* Instantiate(const TemplateBuilder& build, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
GameObject* Instantiate(const TemplateBuilder& build, GameObject* parent = nullptr);

}  // namespace eng
