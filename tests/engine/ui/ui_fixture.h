#pragma once
// A test world with the interface system, a full-screen canvas and helpers to place elements.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace capytest {

class UiTest : public TestWorld {
protected:
    UiTest() : ui(world().AddSystem<eng::UiSystem>(world())) {
        canvasObj = world().CreateObject("Canvas");
        canvas = canvasObj->AddComponent<eng::Canvas>();
        canvasObj->AddComponent<eng::RectTransform>();
    }

    // A rect under `parent` with point anchors at the parent's centre, pivot at its centre.
    eng::RectTransform* Rect(eng::GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        eng::GameObject* o = world().CreateObject(name, parent);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }
    // An image (flat colour) in a rect like the above.
    eng::Image* Img(eng::GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        return Rect(parent, name, pos, size)->gameObject()->AddComponent<eng::Image>();
    }

    eng::UiSystem& ui;
    eng::GameObject* canvasObj = nullptr;
    eng::Canvas* canvas = nullptr;
};

// The centre of the screen (720 x 1280, y up).
inline constexpr float kCx = 360.0f, kCy = 640.0f;

}  // namespace capytest
