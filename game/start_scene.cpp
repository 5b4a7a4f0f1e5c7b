/*
 * Builds the start screen, a canvas under the "GameEntry" object with an advice page, a protocol
 * page and a Huawei log-in page, and the scene around it with its camera. BuildStartScreen adds
 * the UIComponent first, because the page builders write the texts, buttons and rects it works on
 * into its fields. The stores' own parts are created whatever the channel and begin hidden, so
 * this code only lays things out and leaves the choice to the controller. The finished controller
 * is then handed to GameEntry::UI().
 */
#include "game/start_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/lobby_pages.h"
#include "game/platform_setup.h"
#include "game/register_game_scenes.h"
#include "game/start_texts.h"
#include "game/ui_builder.h"
#include "publishing/game_entry.h"
#include "publishing/ui_component.h"

namespace capy {
namespace {

using ui::kInk;
using ui::kWhite;

// Over the lobby (10) and its loading view (60), under the dialogs (100) and toasts (200).
constexpr int kStartCanvasOrder = 90;
const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 kSoftInk{0.36f, 0.25f, 0.16f, 0.85f};

using ui::FromCentre;

// An element filling its parent but for the given margins (left/bottom, right/top).
eng::GameObject* Stretched(eng::World& w, eng::GameObject* parent, std::string name, glm::vec2 lowerLeft,
                           glm::vec2 upperRight) {
    eng::GameObject* o = ui::Element(w, parent, std::move(name), {0.0f, 0.0f});
    auto* rt = o->GetComponent<eng::RectTransform>();
    // The anchors go to the parent's corners first, because the offsets are measured from them.
    // The upper-right margin is negative to go inwards: in the 660 x 900 card, (24, 140) and (-24,
    // -120) give a viewport of 612 x 640.
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetOffsetMin(lowerLeft);
    rt->SetOffsetMax(upperRight);
    return o;
}

// Wraps ui::MakeButton so that the buttons of the start screen also get the lobby's click sound.
eng::Button* Button(eng::World& w, eng::GameObject* parent, const char* name, const char* art,
                    const char* caption, glm::vec2 size, glm::vec2 at, int fontSize = 38) {
    eng::Button* b = ui::MakeButton(w, parent, name, art, caption, size, at, fontSize);
    lobby::ClickSound(b);
    return b;
}

// The health advice on a card, the same on every start page.
void AdviceCard(eng::World& w, eng::GameObject* parent) {
    // (360, 640) is the middle of the 720 x 1280 screen, so the card covers 430 to 850 in height;
    // StorePage places its brand and line above that.
    eng::Image* card =
        ui::Picture(w, parent, "AdviceCard", "UI/panel", {650.0f, 420.0f}, FromCentre(360, 640));
    ui::Label(w, card->gameObject(), "Title", start_texts::kAdviceTitle, {560.0f, 70.0f}, {0.0f, 120.0f}, 46);
    ui::Label(w, card->gameObject(), "Text", start_texts::kAdvice, {560.0f, 230.0f}, {0.0f, -40.0f}, 34);
}

// A store's own start page: its branding above the advice.
void StorePage(eng::World& w, eng::GameObject* page, const char* name, const char* brand, const char* line) {
    eng::GameObject* o = ui::Element(w, page, name, ui::kFullScreen);
    ui::Picture(w, o, "Brand", brand, {480.0f, 144.0f}, FromCentre(360, 1040));
    ui::Label(w, o, "Line", line, {600.0f, 50.0f}, FromCentre(360, 930), 30, kSoftInk);
    AdviceCard(w, o);
    // Hidden from the start while the common notice stays active, so that two advice cards do not
    // lie on top of each other.
    o->SetActive(false);
}

// Fills ui.age and ui.adviseComp on the way and returns the page for pag_Advise. The three start
// pages are known by their child index, so an element added to the page ahead of them would shift
// those indices.
eng::GameObject* BuildAdvicePage(eng::World& w, eng::GameObject* canvas, ORN::UIComponent& ui) {
    eng::GameObject* page =
        ui::Picture(w, canvas, "Advise", "Start/background", ui::kFullScreen, {0.0f, 0.0f}, kWhite, true)
            ->gameObject();
    // Children 0..2: the notice, and the start pages vivo and Huawei ask for instead.
    eng::GameObject* notice = ui::Element(w, page, "Notice", ui::kFullScreen);
    ui::Picture(w, notice, "Title", "Start/title", {560.0f, 200.0f}, FromCentre(360, 1030));
    AdviceCard(w, notice);
    StorePage(w, page, "NoticeVivo", "Start/brand_vivo", "vivo 游戏中心 · 联合发行");
    StorePage(w, page, "NoticeHuawei", "Start/brand_huawei", "华为游戏中心 · 联合发行");

    eng::GameObject* ages = ui::Element(w, page, "Age", {96.0f, 120.0f}, FromCentre(650, 1205));
    // The three badges share one spot and stay active here; ui.age gives the controller their
    // parent.
    for (const char* a : {"8", "12", "16"})
        ui::Picture(w, ages, a, std::string("Start/age_") + a, {96.0f, 120.0f}, {0.0f, 0.0f});
    ui.age = ages;

    eng::Text* company =
        ui::Label(w, page, "Company", "", {680.0f, 40.0f}, FromCentre(360, 150), 26, kSoftInk);
    // A child of the company line, so it moves and hides with it; 42 below the centre puts it just
    // under the 40-high line.
    ui::Label(w, company->gameObject(), "Accession", "", {680.0f, 40.0f}, {0.0f, -42.0f}, 26, kSoftInk);
    ui.adviseComp = company;

    const char* images[][2] = {{"oppoImage", "Start/brand_oppo"},
                               {"vivoImage", "Start/brand_vivo"},
                               {"hwImage", "Start/brand_huawei"},
                               {"ohayooImage", "Start/brand_ohayoo"},
                               {"xiaomiImage", "Start/brand_xiaomi"}};
    // All five take the same place and begin hidden; showing two would draw them over each other.
    for (const auto& [name, art] : images)
        ui::Picture(w, page, name, art, {300.0f, 90.0f}, FromCentre(360, 330))
            ->gameObject()
            ->SetActive(false);

    ui::Label(w, page, "Loading", start_texts::kLoading, {400.0f, 50.0f}, FromCentre(360, 250), 32, kSoftInk)
        ->gameObject()
        ->SetActive(false);
    return page;
}

eng::GameObject* BuildProtocolPage(eng::World& w, eng::GameObject* canvas, ORN::UIComponent& ui) {
    eng::GameObject* page = ui::Element(w, canvas, "Protocol", ui::kFullScreen);
    ui::Picture(w, page, "Mask", "", ui::kFullScreen, {0.0f, 0.0f}, kDim, true);
    eng::GameObject* card =
        ui::Picture(w, page, "Card", "UI/panel", {660.0f, 900.0f}, {0.0f, 0.0f}, kWhite, true)->gameObject();
    ui::Label(w, card, "Title", start_texts::kProtocolTitle, {560.0f, 64.0f}, {0.0f, 370.0f}, 42);

    // The text's viewport leaves room for the buttons until consent is given.
    eng::GameObject* viewport = Stretched(w, card, "Viewport", {24.0f, 140.0f}, {-24.0f, -120.0f});
    eng::GameObject* content = Stretched(w, viewport, "Content", {20.0f, 0.0f}, {-20.0f, 0.0f});
    // Each text is a stretched child of the same content rect, so the common text and the stores'
    // versions overlap; only the common one starts active.
    const auto protocolText = [&](const char* name, const std::string& text) {
        eng::GameObject* o = Stretched(w, content, name, {0.0f, 0.0f}, {0.0f, 0.0f});
        auto* t = o->AddComponent<eng::Text>();
        t->SetFontSize(24);
        t->SetAlignment(eng::TextAnchor::UpperLeft);
        t->SetColor(kInk);
        t->SetText(text);
        return t;
    };
    ui.text_protocol = protocolText("Text", start_texts::kProtocol);
    const char* stores[] = {"oppopro", "vivopro", "huaweipro", "ohayoopro", "xiaomipro"};
    for (int i = 0; i < 5; ++i) {
        // The lead table begins with an entry for no store, hence i + 1: i = 2 is "huaweipro" and
        // takes entry 3, Huawei's lead. The names above and the table must keep the same order.
        const std::string text = std::string(start_texts::kStoreProtocolLead[i + 1]) + start_texts::kProtocol;
        protocolText(stores[i], text)->gameObject()->SetActive(false);
    }
    // rt_mask is the viewport around the text, not the dark "Mask" picture behind the card.
    ui.rt_mask = viewport->GetComponent<eng::RectTransform>();
    ui.rt_content = content->GetComponent<eng::RectTransform>();

    eng::GameObject* buttons = ui::Element(w, card, "Btns", {600.0f, 100.0f}, {0.0f, -345.0f});
    ui.btn_no = Button(w, buttons, "BtnNO", "UI/button_gray", "不同意", {240.0f, 90.0f}, {-140.0f, 0.0f});
    ui.btn_ok = Button(w, buttons, "BtnOK", "UI/button_green", "同意", {240.0f, 90.0f}, {140.0f, 0.0f});
    ui.pag_btn = buttons;
    ui.btn_close = Button(w, card, "BtnClose", "Lobby/icon_close", "", {72.0f, 72.0f}, {284.0f, 404.0f});
    // The screen shows it when it asks for consent.
    page->SetActive(false);
    return page;
}

// Takes no controller: the two buttons are stored in no field here, so their object names are the
// handle on them, and only the page is returned.
eng::GameObject* BuildHuaweiLoginPage(eng::World& w, eng::GameObject* canvas) {
    eng::GameObject* page = ui::Element(w, canvas, "HWLogin", ui::kFullScreen);
    ui::Picture(w, page, "Mask", "", ui::kFullScreen, {0.0f, 0.0f}, kDim, true);
    eng::GameObject* card =
        ui::Picture(w, page, "Card", "UI/panel", {580.0f, 440.0f}, {0.0f, 0.0f}, kWhite, true)->gameObject();
    ui::Picture(w, card, "Brand", "Start/brand_huawei", {300.0f, 90.0f}, {0.0f, 150.0f});
    ui::Label(w, card, "Title", start_texts::kHuaweiLoginTitle, {500.0f, 56.0f}, {0.0f, 70.0f}, 40);
    ui::Label(w, card, "Text", start_texts::kHuaweiLogin, {520.0f, 90.0f}, {0.0f, -10.0f}, 28);
    Button(w, card, "BtnExit", "UI/button_gray", "退出游戏", {220.0f, 86.0f}, {-125.0f, -135.0f}, 34);
    Button(w, card, "BtnEnter", "UI/button_green", "重新登录", {220.0f, 86.0f}, {125.0f, -135.0f}, 34);
    page->SetActive(false);
    return page;
}

}  // namespace

ORN::UIComponent* BuildStartScreen(eng::World& w) {
    eng::GameObject* entry = w.FindObject("GameEntry");
    if (!entry) entry = BuildGameEntry(w);
    // An earlier screen goes at once, before its replacement is created under the same name, so a
    // lookup of "Canvas" does not meet two.
    if (eng::GameObject* old = entry->Find("Canvas")) w.DestroyImmediate(old);

    eng::BuildScope scope(w);
    eng::GameObject* canvas = w.CreateObject("Canvas", entry);
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>()->SetSortingOrder(kStartCanvasOrder);
    auto* ui = canvas->AddComponent<ORN::UIComponent>();
    ui->mysdk = canvas;
    ui->pag_Advise = BuildAdvicePage(w, canvas, *ui);
    ui->pag_Protocol = BuildProtocolPage(w, canvas, *ui);
    ui->pag_hwlogin = BuildHuaweiLoginPage(w, canvas);
    ORN::GameEntry::UI() = ui;
    // An entry that started before this screen existed will not show it.
    const ORN::GameEntry* root = entry->GetComponent<ORN::GameEntry>();
    // True only when the entry has a GameEntry component that has already started; the screen then
    // has to show itself.
    ui->showOnStart = root && root->started();
    return ui;
}

void BuildStartScene(eng::World& w) {
    eng::GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>()->backgroundColor = {1.0f, 0.96f, 0.89f, 1.0f};
    BuildStartScreen(w);
    // The lobby comes next: its backdrop and music are read while the player reads the notices.
    w.PrepareScene(kLobbySceneIndex);
}

}  // namespace capy
