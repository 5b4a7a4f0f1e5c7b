/*
 * Builds the banner strip and the card once, hidden, and then mirrors the simulator's state onto
 * them every frame. Data flows from the simulator to the view in Update; the one step back is the
 * close button, which calls CloseCard and leaves the hiding to the next Update. Serial numbers
 * tell a new advert from one already drawn.
 */
#include "publishing/desktop/store_simulator_view.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "publishing/desktop/store_simulator.h"

namespace eng {
namespace {

const glm::vec4 kStripColor{0.16f, 0.20f, 0.28f, 0.96f};
const glm::vec4 kDimColor{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 kCardColor{0.97f, 0.97f, 0.95f, 1.0f};
const glm::vec4 kPictureColor{0.55f, 0.72f, 0.86f, 1.0f};
const glm::vec4 kCloseColor{0.35f, 0.35f, 0.38f, 1.0f};
const glm::vec4 kLight{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kDark{0.15f, 0.15f, 0.18f, 1.0f};

RectTransform* Place(GameObject* o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size, glm::vec2 at,
                     glm::vec2 pivot = {0.5f, 0.5f}) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

// Anchored to the middle of the parent, so `at` is the offset between the two centres.
Image* Box(World& w, GameObject* parent, const char* name, glm::vec2 size, glm::vec2 at, glm::vec4 color) {
    GameObject* o = w.CreateObject(name, parent);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
    auto* img = o->AddComponent<Image>();
    img->SetColor(color);
    return img;
}

Text* Label(World& w, GameObject* parent, const char* name, glm::vec2 size, glm::vec2 at, int fontSize,
            glm::vec4 color) {
    GameObject* o = w.CreateObject(name, parent);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
    auto* t = o->AddComponent<Text>();
    t->SetFontSize(fontSize);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetSupportRichText(false);  // unit ids are shown as written
    t->SetColor(color);
    return t;
}

}  // namespace

StoreSimulatorView* StoreSimulatorView::Create(World& w, std::shared_ptr<StoreSimulator> sim) {
    BuildScope scope(w);
    GameObject* root = w.CreateObject("StoreSimulatorView");
    w.DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    auto* view = root->AddComponent<StoreSimulatorView>();
    // Stored as a weak pointer: the view does not keep the simulator alive, so its owner must.
    view->simulator = sim;

    // The strip: the whole width at the bottom.
    GameObject* strip = w.CreateObject("Banner", root);
    // The anchors span 0 to 1 across, so a width of 0 means the full width. The pivot at the lower
    // edge makes the strip rise 120 units from the bottom.
    Place(strip, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, kBannerHeight}, {0.0f, 0.0f}, {0.5f, 0.0f});
    strip->AddComponent<Image>()->SetColor(kStripColor);
    Box(w, strip, "Picture", {96.0f, 96.0f}, {-290.0f, 0.0f}, kPictureColor);
    // The label covers -210 to 330 across and the picture ends at -242, which leaves a gap of 32.
    view->bannerText = Label(w, strip, "Text", {540.0f, 100.0f}, {60.0f, 0.0f}, 26, kLight);
    // Hiding the strip or the backdrop does not stop Update, because the view sits on the root,
    // which stays active.
    strip->SetActive(false);
    view->bannerStrip = strip;

    // The card on a dimmed backdrop that takes every press, as a store's full-screen advert does.
    GameObject* backdrop = w.CreateObject("Card", root);
    Place(backdrop, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    backdrop->AddComponent<Image>()->SetColor(kDimColor);
    GameObject* panel = Box(w, backdrop, "Panel", {560.0f, 700.0f}, {0.0f, 0.0f}, kCardColor)->gameObject();
    Box(w, panel, "Picture", {480.0f, 360.0f}, {0.0f, 80.0f}, kPictureColor);
    view->cardTitle = Label(w, panel, "Title", {480.0f, 60.0f}, {0.0f, 300.0f}, 34, kDark);
    view->cardText = Label(w, panel, "Text", {480.0f, 170.0f}, {0.0f, -220.0f}, 26, kDark);
    // Sits in the panel's upper right corner: 244 + 32 = 276 of 280 across and 314 + 32 = 346 of
    // 350 up, a margin of 4 on both sides.
    Image* close = Box(w, panel, "CloseBtn", {64.0f, 64.0f}, {244.0f, 314.0f}, kCloseColor);
    Label(w, close->gameObject(), "Text", {64.0f, 64.0f}, {0.0f, 0.0f}, 36, kLight)->SetText("×");
    auto* button = close->gameObject()->AddComponent<Button>();
    // Capturing the bare view pointer relies on the button being part of the view's own object
    // tree. Once the simulator is gone, a press does nothing.
    button->onClick.AddListener([view] {
        if (auto s = view->simulator.lock()) s->CloseCard();
    });
    view->closeButton = button;
    backdrop->SetActive(false);
    view->card = backdrop;
    return view;
}

void StoreSimulatorView::Update() {
    // Held for the whole call, since the pointers below point into the simulator. If it is gone,
    // both are null and the strip and the card are hidden.
    const std::shared_ptr<StoreSimulator> sim = simulator.lock();
    // Pointers, not copies: nothing is allocated in a frame without a new advert.
    const StoreSimulator::ShownAd* banner = sim && sim->banner() ? &*sim->banner() : nullptr;
    const StoreSimulator::ShownAd* shown = sim && sim->card() ? &*sim->card() : nullptr;
    if (GameObject* strip = bannerStrip.get()) {
        // Asking for the same unit again gives a new serial, so the message number is refreshed
        // too. The text is set before the strip is switched on, so an old one does not appear
        // first.
        if (banner && banner->serial != bannerSerial_) {
            bannerSerial_ = banner->serial;
            if (Text* t = bannerText.get())
                t->SetText(std::string("Banner  ·  ") + std::to_string(banner->msgId) + "\n" +
                           banner->unitId);
        }
        if (strip->activeSelf() != (banner != nullptr)) strip->SetActive(banner != nullptr);
    }
    if (GameObject* c = card.get()) {
        // Compared with the card's own serial, so a new banner does not cause the card's texts to
        // be rewritten.
        if (shown && shown->serial != cardSerial_) {
            cardSerial_ = shown->serial;
            if (Text* t = cardTitle.get()) t->SetText(StoreSimulator::FormatName(shown->format));
            if (Text* t = cardText.get())
                t->SetText("unit " + shown->unitId + "\nmessage " + std::to_string(shown->msgId));
        }
        if (c->activeSelf() != (shown != nullptr)) c->SetActive(shown != nullptr);
    }
}

}  // namespace eng
