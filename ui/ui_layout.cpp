/*
 * Builds positioned UI objects in code. Element creates the object and its rectangle, and Label
 * adds centred text on top of that.
 */
#include "ui/ui_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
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

// Answers the text component rather than its object, so callers can store it for later text
// changes. The name is moved along through Element, so it must not be used after that call.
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

}  // namespace capy::ui
