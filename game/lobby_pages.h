#pragma once
// The builders of the lobby's two pages and its shared bits (used by lobby_scene.cpp only).
#include <memory>

#include <glm/vec2.hpp>

namespace eng {
class Button;
class GameObject;
class World;
}  // namespace eng

namespace capy {

class CapybaraConfig;
class CapybaraUI;
class CardDrawAnimation;
class LobbyScene;

namespace lobby {

// The page size in canvas units (the strip turns by 372 either way).
inline constexpr glm::vec2 kPageSize{680.0f, 710.0f};

// Gives `button` the click sound (a ClickEffect bound to its click).
void ClickSound(eng::Button* button);

// The card draw page under `strip` at `at`: background, title, reward picture with its name, the
// eight boxes (children "Box" with their highlight "Select"), the draw button and the panel shown
// while the highlight runs. Wires the draw into `scene`.
CardDrawAnimation* BuildDrawPage(eng::World& w, eng::GameObject* strip, glm::vec2 at, LobbyScene& scene,
                                 std::shared_ptr<CapybaraConfig> config);
// The collection page under `strip` at `at`: one cell per catalogue entry, 4 to a row, with the
// silhouette behind and the figure (shown when owned) in front, and the count.
CapybaraUI* BuildCollectionPage(eng::World& w, eng::GameObject* strip, glm::vec2 at, LobbyScene& scene,
                                const CapybaraConfig* config);

}  // namespace lobby
}  // namespace capy
