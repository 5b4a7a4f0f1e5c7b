#pragma once
// Element, label, picture and button builders shared by the kit's templates and the game's screens,
// so that a dialog of the kit and a panel of a screen look alike. Elements are pinned by their
// centre: `at` is a screen point (origin bottom-left, y up) relative to the parent's centre, as
// RectTransform's anchored position with centre anchors.
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/sprite.h"
#include "engine/ui/ui_system.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
class World;
}  // namespace eng

namespace capy::ui {

// The logical portrait screen every layout is made for (720 x 1280), the size of a full-screen page.
inline const glm::vec2 kFullScreen = eng::UiSystem::kDefaultScreenSize;
// A screen point given from the bottom-left corner (x 0..720, y 0..1280) as the offset from the
// screen's centre by which a full-screen parent's children are placed.
inline glm::vec2 FromCentre(float x, float y) {
    return glm::vec2(x, y) - eng::UiSystem::kDefaultScreenSize * 0.5f;
}

inline const glm::vec4 kInk{0.36f, 0.25f, 0.16f, 1.0f};  // dark brown text on light panels
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};  // the backdrop behind a panel

// The generated art every panel and dialog is drawn with.
inline constexpr const char* kPanelArt = "UI/panel";  // the framed card
inline constexpr const char* kConfirmArt = "UI/button_orange";
inline constexpr const char* kCancelArt = "UI/button_gray";
inline constexpr const char* kCloseArt = "Lobby/icon_close";

// An empty element of `size` at `at` under `parent`.
eng::GameObject* Element(eng::World& w, eng::GameObject* parent, std::string name, glm::vec2 size,
                         glm::vec2 at = {0.0f, 0.0f});
// A centred label, e.g. fontSize 36.
eng::Text* Label(eng::World& w, eng::GameObject* parent, std::string name, std::string_view text,
                 glm::vec2 size, glm::vec2 at, int fontSize, glm::vec4 color = kInk);
// A sprite from the generated art ("UI/panel", "Icons/clock"); nullptr (logged by Resources) if missing.
std::shared_ptr<eng::Sprite> Art(std::string_view path);
// A picture (flat `color` without art); pictures take no presses unless `blocks`.
eng::Image* Picture(eng::World& w, eng::GameObject* parent, std::string name, std::string_view art,
                    glm::vec2 size, glm::vec2 at, glm::vec4 color = kWhite, bool blocks = false);
// A button on `art` with a centred white caption "Text" (none when `caption` is empty).
eng::Button* MakeButton(eng::World& w, eng::GameObject* parent, std::string name, std::string_view art,
                        std::string_view caption, glm::vec2 size, glm::vec2 at, int fontSize = 34);

}  // namespace capy::ui
