#include "ui/ui_templates.h"

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/hud_wnd.h"
#include "ui/toast.h"
#include "ui/ui_layout.h"

namespace capy {

namespace {

// Canvases over the game's own screens: dialogs above everything but toasts.
constexpr int kHudSortingOrder = 100;
constexpr int kToastSortingOrder = 200;

using ui::kInk;
using ui::kWhite;

// Adds a new RectTransform instead of looking for an existing one, so call it once per object.
eng::RectTransform* Rect(eng::GameObject* o, glm::vec2 size, glm::vec2 pos = {0.0f, 0.0f}) {
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Forwards to ui::Label, which takes the text ahead of the size; mind the different argument order
// when switching between the two.
eng::Text* Label(eng::World& w, eng::GameObject* parent, const char* name, glm::vec2 size, glm::vec2 pos,
                 int fontSize, const glm::vec4& color, const char* text) {
    return ui::Label(w, parent, name, text, size, pos, fontSize, color);
}

eng::GameObject* BuildToast(eng::World& w) {
    eng::GameObject* root = w.CreateObject("Toast");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>()->SetSortingOrder(kToastSortingOrder);
    auto* toast = root->AddComponent<Toast>();

    // A modal toast's press catcher: the whole screen, above every other canvas, drawn clear.
    eng::GameObject* blocker = w.CreateObject("Blocker", root);
    auto* blockerRect = blocker->AddComponent<eng::RectTransform>();
    blockerRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    blockerRect->SetSizeDelta({0.0f, 0.0f});
    blocker->AddComponent<eng::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    blocker->SetActive(false);

    eng::GameObject* bg = w.CreateObject("Bg", root);
    Rect(bg, {360.0f, Toast::kBgHeight});
    auto* image = bg->AddComponent<eng::Image>();
    image->SetColor({0.0f, 0.0f, 0.0f, 0.7f});
    image->SetRaycastTarget(false);  // only the blocker of a modal toast swallows presses

    eng::GameObject* text = w.CreateObject("Text", bg);
    auto* rt = text->AddComponent<eng::RectTransform>();
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->SetSizeDelta({-24.0f, 0.0f});
    auto* label = text->AddComponent<eng::Text>();
    label->SetFontSize(30);
    label->SetAlignment(eng::TextAnchor::MiddleCenter);
    label->SetColor(kWhite);

    toast->toastBg = image;
    toast->toastText = label;
    toast->blocker = blocker;
    return root;
}

eng::GameObject* BuildHudParent(eng::World& w) {
    eng::GameObject* root = w.CreateObject("HUDParent");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>()->SetSortingOrder(kHudSortingOrder);
    return root;
}

// Laid out for Scale::Middle (local scale 1); Small and Big scale the whole window by 0.5 and 1.5.
// The card, buttons and backdrop are those of the screens' panels, so a notice looks like them.
eng::GameObject* BuildHudWnd(eng::World& w) {
    eng::GameObject* root = w.CreateObject("HUDWnd");
    Rect(root, ui::kFullScreen);
    root->AddComponent<eng::CanvasGroup>();
    auto* wnd = root->AddComponent<HUDWnd>();

    // Twice the screen, so the backdrop still covers it at the small window's half scale; it takes
    // presses, so the game behind is blocked.
    ui::Picture(w, root, "Mask", "", {1440.0f, 2560.0f}, {0.0f, 0.0f}, ui::kDim, true);

    const glm::vec2 card{580.0f, 440.0f};
    eng::GameObject* panel =
        ui::Picture(w, root, "Panel", ui::kPanelArt, card, {0.0f, 0.0f}, ui::kWhite, true)->gameObject();

    wnd->titleText =
        Label(w, panel, "Title", {card.x - 40.0f, 64.0f}, {0.0f, card.y * 0.5f - 62.0f}, 44, kInk, "提示");
    wnd->contentText = Label(w, panel, "Content", {480.0f, 150.0f}, {0.0f, 24.0f}, 32, kInk, "提示内容");
    wnd->closeBtn = ui::MakeButton(w, panel, "CloseBtn", ui::kCloseArt, "", {72.0f, 72.0f},
                                   {card.x * 0.5f - 46.0f, card.y * 0.5f - 46.0f});
    wnd->confirmBtn = ui::MakeButton(w, panel, "ConfirmBtn", ui::kConfirmArt, "确认", {210.0f, 86.0f},
                                     {122.0f, -112.0f}, 34);
    wnd->cancleBtn = ui::MakeButton(w, panel, "CancelBtn", ui::kCancelArt, "取消", {210.0f, 86.0f},
                                    {-122.0f, -112.0f}, 34);
    wnd->confirmText = wnd->confirmBtn->gameObject()->Find("Text")->GetComponent<eng::Text>();
    wnd->cancelText = wnd->cancleBtn->gameObject()->Find("Text")->GetComponent<eng::Text>();
    return root;
}

}  // namespace

void RegisterUiTemplates() {
    // Toast::MakeToast loads this path by the same literal, so change both together.
    eng::Templates::Register("Utilities/Toast", BuildToast);
    eng::Templates::Register("UI/Wnd/HUDParent", BuildHudParent);
    eng::Templates::Register("UI/Wnd/HUDWnd", BuildHudWnd);
}

}  // namespace capy
