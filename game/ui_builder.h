#pragma once
// Small builders for the puzzle scene's interface, laid out on the 720 x 1280 portrait screen with
// every element pinned by its centre: `at` is a screen point (origin bottom-left, y up) relative to
// the parent's centre, as RectTransform's anchored position with centre anchors.
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/sprite.h"
#include "ui/ui_layout.h"  // Element, Label, Picture, MakeButton, Art, kInk, kWhite, kDim

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
class World;
}  // namespace eng

namespace capy {

class UIBaseSample;

namespace ui {

// A hidden full-screen panel: a dim backdrop that swallows presses, a framed card of `cardSize` at
// `cardAt`, a title on the card, the standard fades. Children go under the answered panel's "Card".
UIBaseSample* MakePanel(eng::World& w, eng::GameObject* parent, std::string name, std::string_view title,
                        glm::vec2 cardSize, glm::vec2 cardAt = {0.0f, 0.0f}, bool dim = true);
// The "Card" element of a panel made by MakePanel.
eng::GameObject* Card(UIBaseSample* panel);

}  // namespace ui
}  // namespace capy
