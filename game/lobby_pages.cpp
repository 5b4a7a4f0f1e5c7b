/*
 * Creates the contents of the two lobby pages: a draw page with a ring of eight boxes and a draw
 * button, and a collection page with a grid of cells. Each builder makes the picture for its page,
 * adds labels and controls as children, attaches one progress component to the page root and
 * returns it. Widgets that LobbyScene must reach later are written into the scene on the way; the
 * only listener connected here is the click sound.
 */
#include "game/lobby_pages.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/lobby_scene.h"
#include "game/ui_builder.h"
#include "progress/capybara_config.h"
#include "progress/capybara_ui.h"
#include "progress/card_draw_animation.h"
#include "ui/click_effect.h"

namespace capy::lobby {

namespace {

using ui::kInk;
using ui::kWhite;

const glm::vec4 kShadowInk{0.29f, 0.31f, 0.41f, 1.0f};

// Boxes run clockwise: the top row left to right, then the bottom row right to left.
constexpr float kBoxX[] = {-240.0f, -80.0f, 80.0f, 240.0f, 240.0f, 80.0f, -80.0f, -240.0f};
constexpr float kBoxRowY[] = {-30.0f, -170.0f};
constexpr float kBoxSize = 120.0f;

constexpr int kColumns = 4;
constexpr float kCellW = 150.0f, kCellH = 176.0f;
constexpr float kGridTop = 160.0f;  // centre of the first row
constexpr float kFigureSize = 118.0f;

}  // namespace

void ClickSound(eng::Button* button) {
    auto* effect = button->gameObject()->AddComponent<ClickEffect>();
    eng::Ref<ClickEffect> ref(effect);
    // The listener holds a Ref and looks the effect up on each click, so it plays nothing once the
    // component is gone.
    button->onClick.AddListener([ref] {
        if (ClickEffect* e = ref.get()) e->PlayEffect();
    });
}

CardDrawAnimation* BuildDrawPage(eng::World& w, eng::GameObject* strip, glm::vec2 at, LobbyScene& scene,
                                 std::shared_ptr<CapybaraConfig> config) {
    // The page's picture takes presses, so a drag anywhere on it turns the strip.
    eng::Image* page = ui::Picture(w, strip, "DrawPage", "Lobby/page_draw", kPageSize, at, kWhite, true);
    eng::GameObject* root = page->gameObject();
    ui::Label(w, root, "Title", "幸运抽卡", {400.0f, 60.0f}, {0.0f, 318.0f}, 44);

    ui::Picture(w, root, "RewardGlow", "Lobby/reward_glow", {280.0f, 280.0f}, {0.0f, 180.0f});
    eng::Image* reward = ui::Picture(w, root, "Reward", "Lobby/mystery", {200.0f, 200.0f}, {0.0f, 180.0f});
    scene.rewardName =
        ui::Label(w, root, "RewardName", "抽一只新的卡皮巴拉吧！", {560.0f, 44.0f}, {0.0f, 62.0f}, 30);

    for (int i = 0; i < LobbyLayout::kBoxCount; ++i) {
        // Box 3 lands at (240, -30) and box 4 directly below it at (240, -170), so creation order
        // is also the order round the ring. kBoxX has to hold one entry for each of the kBoxCount
        // boxes.
        const glm::vec2 p{kBoxX[i], kBoxRowY[i < 4 ? 0 : 1]};
        eng::Image* box = ui::Picture(w, root, "Box", "Lobby/box", {kBoxSize, kBoxSize}, p);
        ui::Picture(w, box->gameObject(), "Select", "Lobby/box_select", {kBoxSize + 20.0f, kBoxSize + 20.0f},
                    {0.0f, 0.0f});
    }

    eng::Button* draw =
        ui::MakeButton(w, root, "DrawBtn", "UI/button_orange", "", {300.0f, 92.0f}, {0.0f, -290.0f});
    ui::Label(w, draw->gameObject(), "Text", "抽一次", {140.0f, 60.0f}, {-50.0f, 4.0f}, 36, kWhite);
    ui::Picture(w, draw->gameObject(), "Ticket", "Icons/ticket", {48.0f, 48.0f}, {40.0f, 4.0f});
    // Fixed text, not read from the component's drawCost; a new price has to be entered in both
    // places.
    ui::Label(w, draw->gameObject(), "Cost", "400", {80.0f, 50.0f}, {95.0f, 4.0f}, 30, kWhite);
    ClickSound(draw);
    scene.drawButton = draw;

    // Shown while the highlight runs: it covers the draw button, whose press would be refused anyway.
    eng::Image* running = ui::Picture(w, root, "DrawingPanel", "UI/panel_dark", {320.0f, 100.0f},
                                      {0.0f, -290.0f}, kWhite, true);
    ui::Label(w, running->gameObject(), "Text", "抽卡中…", {280.0f, 60.0f}, {0.0f, 0.0f}, 36, kWhite);
    running->gameObject()->SetActive(false);

    auto* cardDraw = root->AddComponent<CardDrawAnimation>();
    // The component takes a share in owning the catalogue, because LobbyScene keeps reading it
    // through the component after the builder has returned.
    cardDraw->capybaraConfig = std::move(config);
    cardDraw->rewardImage = reward;
    cardDraw->panel = running->gameObject();
    return cardDraw;
}

CapybaraUI* BuildCollectionPage(eng::World& w, eng::GameObject* strip, glm::vec2 at, LobbyScene& scene,
                                const CapybaraConfig* config) {
    eng::Image* page =
        ui::Picture(w, strip, "CollectionPage", "Lobby/page_collection", kPageSize, at, kWhite, true);
    eng::GameObject* root = page->gameObject();
    ui::Label(w, root, "Title", "我的图鉴", {400.0f, 60.0f}, {0.0f, 310.0f}, 44);
    scene.collectionCount = ui::Label(w, root, "Count", "已收集 0/0", {400.0f, 40.0f}, {0.0f, 266.0f}, 28);

    auto* collection = root->AddComponent<CapybaraUI>();
    // With no catalogue the page keeps its title and count but has no cells.
    if (!config) return collection;
    // Centres the columns on the page: -150 * 3 * 0.5 gives -225, so they stand at -225, -75, 75
    // and 225.
    const float left = -kCellW * (kColumns - 1) * 0.5f;
    for (size_t i = 0; i < config->capybaras.size(); ++i) {
        const CapybaraData& entry = config->capybaras[i];
        // The remainder gives the column and whole division the row: entry 5 is column 1, row 1,
        // at (-75, -16).
        const glm::vec2 p{left + kCellW * static_cast<float>(i % kColumns),
                          kGridTop - kCellH * static_cast<float>(i / kColumns)};
        // Behind: the silhouette and "???"; in front, shown when owned: the figure and its name.
        eng::Image* cell =
            ui::Picture(w, root, "Cell_" + entry.id, "Lobby/cell", {kCellW - 12.0f, kCellH - 8.0f}, p);
        ui::Picture(w, cell->gameObject(), "Silhouette", entry.spritePath + "_silhouette",
                    {kFigureSize, kFigureSize}, {0.0f, 14.0f});
        ui::Label(w, cell->gameObject(), "Unknown", "???", {130.0f, 34.0f}, {0.0f, -62.0f}, 24, kShadowInk);
        // Uses the same art and size as the cell, so when active it hides the silhouette and the
        // question marks without their being switched off.
        eng::Image* figure = ui::Picture(w, cell->gameObject(), "Figure", "Lobby/cell",
                                         {kCellW - 12.0f, kCellH - 8.0f}, {0.0f, 0.0f});
        eng::Image* portrait =
            ui::Picture(w, figure->gameObject(), "Portrait", "", {kFigureSize, kFigureSize}, {0.0f, 14.0f});
        portrait->SetSprite(entry.sprite);
        ui::Label(w, figure->gameObject(), "Name", entry.name, {130.0f, 34.0f}, {0.0f, -62.0f}, 24, kInk);
        // Pairs the id with the whole figure, so that switching one object shows portrait and name
        // together.
        collection->capybaraItems.push_back({entry.id, figure->gameObject()});
    }
    return collection;
}

}  // namespace capy::lobby
