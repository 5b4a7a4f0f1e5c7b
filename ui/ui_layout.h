#pragma once
// Element and label builders shared by the kit's templates and the game's screens. Elements are
// pinned by their centre: `at` is a screen point (origin bottom-left, y up) relative to the
// parent's centre, as RectTransform's anchored position with centre anchors.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {
class GameObject;
class Text;
class World;
}  // namespace eng

namespace capy::ui {

inline const glm::vec4 kInk{0.36f, 0.25f, 0.16f, 1.0f};  // dark brown text on light panels
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// An empty element of `size` at `at` under `parent`.
eng::GameObject* Element(eng::World& w, eng::GameObject* parent, std::string name, glm::vec2 size,
                         glm::vec2 at = {0.0f, 0.0f});
// A centred label, e.g. fontSize 36.
eng::Text* Label(eng::World& w, eng::GameObject* parent, std::string name, std::string_view text,
                 glm::vec2 size, glm::vec2 at, int fontSize, glm::vec4 color = kInk);

}  // namespace capy::ui
