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

const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
const glm::vec4 kPanel{1.0f, 0.96f, 0.88f, 1.0f};
const glm::vec4 kInk{0.36f, 0.25f, 0.16f, 1.0f};
const glm::vec4 kConfirm{0.98f, 0.62f, 0.24f, 1.0f};
const glm::vec4 kCancel{0.72f, 0.72f, 0.72f, 1.0f};
const glm::vec4 kWhite{1.0f};

eng::RectTransform* Rect(eng::GameObject* o, glm::vec2 size, glm::vec2 pos = {0.0f, 0.0f}) {
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

eng::Text* Label(eng::World& w, eng::GameObject* parent, const char* name, glm::vec2 size, glm::vec2 pos,
                 int fontSize, const glm::vec4& color, const char* text) {
    return ui::Label(w, parent, name, text, size, pos, fontSize, color);
}

// A button with a label child "Text"; `label` answers the label.
eng::Button* MakeButton(eng::World& w, eng::GameObject* parent, const char* name, glm::vec2 size,
                        glm::vec2 pos, const glm::vec4& color, const char* text, eng::Text** label) {
    eng::GameObject* o = w.CreateObject(name, parent);
    Rect(o, size, pos);
    o->AddComponent<eng::Image>()->SetColor(color);
    auto* b = o->AddComponent<eng::Button>();
    eng::Text* t = Label(w, o, "Text", size, {0.0f, 0.0f}, 32, kWhite, text);
    if (label) *label = t;
    return b;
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
eng::GameObject* BuildHudWnd(eng::World& w) {
    eng::GameObject* root = w.CreateObject("HUDWnd");
    Rect(root, {720.0f, 1280.0f});
    root->AddComponent<eng::CanvasGroup>();
    auto* wnd = root->AddComponent<HUDWnd>();

    // Twice the screen, so the backdrop still covers it at the small window's half scale.
    eng::GameObject* mask = w.CreateObject("Mask", root);
    Rect(mask, {1440.0f, 2560.0f});
    mask->AddComponent<eng::Image>()->SetColor(kDim);  // takes presses: the game behind is blocked

    eng::GameObject* panel = w.CreateObject("Panel", root);
    Rect(panel, {560.0f, 380.0f});
    panel->AddComponent<eng::Image>()->SetColor(kPanel);

    wnd->titleText = Label(w, panel, "Title", {500.0f, 60.0f}, {0.0f, 140.0f}, 40, kInk, "提示");
    wnd->contentText = Label(w, panel, "Content", {500.0f, 170.0f}, {0.0f, 20.0f}, 30, kInk, "提示内容");
    wnd->closeBtn = MakeButton(w, panel, "CloseBtn", {64.0f, 64.0f}, {248.0f, 158.0f}, kCancel, "X", nullptr);
    eng::Text* confirmLabel = nullptr;
    eng::Text* cancelLabel = nullptr;
    wnd->confirmBtn = MakeButton(w, panel, "ConfirmBtn", {200.0f, 72.0f}, {120.0f, -130.0f}, kConfirm, "确认",
                                 &confirmLabel);
    wnd->cancleBtn =
        MakeButton(w, panel, "CancelBtn", {200.0f, 72.0f}, {-120.0f, -130.0f}, kCancel, "取消", &cancelLabel);
    wnd->confirmText = confirmLabel;
    wnd->cancelText = cancelLabel;
    return root;
}

}  // namespace

void RegisterUiTemplates() {
    eng::Templates::Register("Utilities/Toast", BuildToast);
    eng::Templates::Register("UI/Wnd/HUDParent", BuildHudParent);
    eng::Templates::Register("UI/Wnd/HUDWnd", BuildHudWnd);
}

}  // namespace capy
