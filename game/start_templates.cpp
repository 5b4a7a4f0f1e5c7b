/*
 * Registers a builder for the privacy window under the template path that PrivacyWnd itself
 * declares. The builder makes a canvas with the window component, then a panel with backdrop and
 * card, and hands the text, the three buttons and the panel to the component's fields. What the
 * buttons do is not set here.
 */
#include "game/start_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/start_texts.h"
#include "game/ui_builder.h"
#include "publishing/privacy_wnd.h"

namespace capy {
namespace {

// Over the dialogs (100), under the toasts (200): nothing is pressed until the privacy is settled.
constexpr int kPrivacySortingOrder = 150;

eng::GameObject* BuildPrivacyWnd(eng::World& w) {
    eng::GameObject* root = w.CreateObject("PrivacyWnd");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>()->SetSortingOrder(kPrivacySortingOrder);
    auto* wnd = root->AddComponent<ORN::ADFrame::PrivacyWnd>();

    eng::GameObject* panel = ui::Element(w, root, "Panel", ui::kFullScreen);
    ui::Picture(w, panel, "Mask", "", ui::kFullScreen, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.55f}, true);
    eng::GameObject* card =
        ui::Picture(w, panel, "Card", "UI/panel", {640.0f, 620.0f}, {0.0f, 0.0f}, ui::kWhite, true)
            ->gameObject();
    ui::Label(w, card, "Title", start_texts::kPrivacyTitle, {560.0f, 64.0f}, {0.0f, 240.0f}, 42);
    wnd->ysText = ui::Label(w, card, "Text", start_texts::kPrivacy, {580.0f, 260.0f}, {0.0f, 40.0f}, 26);
    wnd->ysno =
        ui::MakeButton(w, card, "ysno", "UI/button_gray", "不同意", {170.0f, 80.0f}, {-190.0f, -220.0f}, 32);
    // The three buttons are 170 wide and centred 190 apart, which leaves gaps of 20 and lets one
    // be hidden without moving the others.
    wnd->ysknow = ui::MakeButton(w, card, "ysknow", "UI/button_orange", "我知道了", {170.0f, 80.0f},
                                 {0.0f, -220.0f}, 32);
    wnd->ysok =
        ui::MakeButton(w, card, "ysok", "UI/button_green", "同意", {170.0f, 80.0f}, {190.0f, -220.0f}, 32);
    wnd->StartAllPanel = panel;
    // The root is hidden, not the panel, so activating the root brings up the whole window.
    root->SetActive(false);
    return root;
}

}  // namespace

void RegisterStartTemplates() {
    eng::Templates::Register(ORN::ADFrame::PrivacyWnd::kTemplatePath, BuildPrivacyWnd);
}

}  // namespace capy
