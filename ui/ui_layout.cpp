/*
 * Builds UI objects in layers, each builder adding components to what the one below returns.
 * Element creates the object with its rectangle, Label and Picture put a text or an image on it,
 * and MakeButton combines a Picture with an optional Label child. These last three return the
 * component, so a caller reaches the object through gameObject().
 */
#include "ui/ui_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace capy::ui {

eng::GameObject* Element(eng::World& w, eng::GameObject* parent, std::string name, glm::vec2 size,
                         glm::vec2 at) {
    eng::GameObject* o = w.CreateObject(std::move(name), parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return o;
}

eng::Text* Label(eng::World& w, eng::GameObject* parent, std::string name, std::string_view text,
                 glm::vec2 size, glm::vec2 at, int fontSize, glm::vec4 color) {
    eng::GameObject* o = Element(w, parent, std::move(name), size, at);
    auto* t = o->AddComponent<eng::Text>();
    t->SetFontSize(fontSize);
    t->SetAlignment(eng::TextAnchor::MiddleCenter);
    t->SetColor(color);
    t->SetText(text);
    return t;
}

std::shared_ptr<eng::Sprite> Art(std::string_view path) {
    // An empty path means no art is wanted, so Resources is not asked and Picture sets a null
    // sprite.
    if (path.empty()) return nullptr;
    return eng::Resources::Load<eng::Sprite>(path);
}

eng::Image* Picture(eng::World& w, eng::GameObject* parent, std::string name, std::string_view art,
                    glm::vec2 size, glm::vec2 at, glm::vec4 color, bool blocks) {
    eng::GameObject* o = Element(w, parent, std::move(name), size, at);
    auto* image = o->AddComponent<eng::Image>();
    image->SetSprite(Art(art));
    image->SetColor(color);
    image->SetRaycastTarget(blocks);
    return image;
}

eng::Button* MakeButton(eng::World& w, eng::GameObject* parent, std::string name, std::string_view art,
                        std::string_view caption, glm::vec2 size, glm::vec2 at, int fontSize) {
    // Blocking is on, unlike Picture's default, so that presses land on the image that shares the
    // button's object.
    eng::Image* image = Picture(w, parent, std::move(name), art, size, at, kWhite, true);
    auto* button = image->gameObject()->AddComponent<eng::Button>();
    // The caption's rectangle is as large as the button but 4 units higher: on a button 80 high it
    // spans -36 to 44 about the centre.
    if (!caption.empty())
        Label(w, image->gameObject(), "Text", caption, size, {0.0f, 4.0f}, fontSize, kWhite);
    return button;
}

}  // namespace capy::ui
