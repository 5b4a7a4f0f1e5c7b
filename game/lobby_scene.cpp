/*
 * Builds the whole lobby in code and connects its parts through events. BuildLobbyScene creates
 * the camera, canvas, top bar, tabs, paged strip, start and music buttons, adverts and loading
 * view, storing references in one LobbyScene; Wire then turns those references into listeners, so
 * it runs last. A start press goes to MainUI, whose payment event asks SceneTrigger for the
 * puzzle, while a finished draw goes to CardDrawAnimation and then back to LobbyScene for the
 * reward's name. While the lobby runs, LobbyScene keeps the tab pictures in step with the shown
 * page and the collection count in step with the save.
 */
#include "game/lobby_scene.h"

#include <memory>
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
#include "game/lobby_ads.h"
#include "game/lobby_pages.h"
#include "game/register_game_scenes.h"
#include "game/ui_builder.h"
#include "progress/capybara_config.h"
#include "progress/capybara_ui.h"
#include "progress/card_draw_animation.h"
#include "progress/data_manager.h"
#include "progress/game_ui.h"
#include "progress/main_ui.h"
#include "ui/scene_trigger.h"
#include "ui/ui_swipe.h"

namespace capy {

namespace {

using ui::kInk;
using ui::kWhite;

const glm::vec4 kSky{0.99f, 0.86f, 0.68f, 1.0f};
const glm::vec4 kTopBar{0.36f, 0.25f, 0.16f, 0.72f};
constexpr int kLobbyCanvasOrder = 10;
constexpr int kLoadingCanvasOrder = 60;  // over the lobby, under the dialogs (100) and toasts (200)

using ui::FromCentre;

// Turns a member function into a listener that holds a reference instead of a bare pointer. The
// target is looked up at each call, so an event that arrives after it has been destroyed does
// nothing.
template <class T>
std::function<void()> Call(eng::Ref<T> target, void (T::*fn)()) {
    return [target, fn] {
        if (T* t = target.get()) (t->*fn)();
    };
}

// The file's buttons are made through this helper, which is what gives each of them the click
// sound; one made directly with ui::MakeButton would be silent.
eng::Button* Button(eng::World& w, eng::GameObject* parent, const char* name, const char* art,
                    const char* caption, glm::vec2 size, glm::vec2 at, int fontSize = 34) {
    eng::Button* b = ui::MakeButton(w, parent, name, art, caption, size, at, fontSize);
    lobby::ClickSound(b);
    return b;
}

// Draws the bar and hands its parts to three owners: the counter labels to MainUI, the level label
// to GameUI, and the two plus buttons to LobbyScene, whose Wire connects them.
void BuildTopBar(eng::World& w, eng::GameObject* canvas, LobbyScene& scene, MainUI& main, GameUI& level) {
    const float y = LobbyLayout::kTopBarY;
    ui::Picture(w, canvas, "TopBar", "", {ui::kFullScreen.x, 116.0f}, FromCentre(360.0f, y), kTopBar);
    ui::Picture(w, canvas, "PowerIcon", "Icons/power", {64.0f, 64.0f}, FromCentre(52.0f, y));
    // The counters' labels span the gaps between their icons and buttons, so that a long count
    // (drawn smaller to fit, see MainUI) never runs into them.
    main.powerText =
        ui::Label(w, canvas, "PowerText", "0", {72.0f, 60.0f}, FromCentre(121.0f, y), 40, kWhite);
    scene.powerVideoButton =
        Button(w, canvas, "PowerVideoBtn", "Lobby/button_plus", "", {64.0f, 64.0f}, FromCentre(190.0f, y));
    ui::Picture(w, canvas, "TicketIcon", "Icons/ticket", {64.0f, 64.0f}, FromCentre(272.0f, y));
    // The ticket icon ends at 272 + 32 = 304 and the plus button begins at 446 - 32 = 414. A
    // 108-unit label centred on 359 covers 305 to 413, one unit clear of each, so moving or
    // widening any of the three means working out the others again.
    main.ticketText =
        ui::Label(w, canvas, "TicketText", "0", {108.0f, 60.0f}, FromCentre(359.0f, y), 40, kWhite);
    scene.ticketVideoButton =
        Button(w, canvas, "TicketVideoBtn", "Lobby/button_plus", "", {64.0f, 64.0f}, FromCentre(446.0f, y));
    level.levelText =
        ui::Label(w, canvas, "LevelText", "", {200.0f, 60.0f}, FromCentre(604.0f, y), 40, kWhite);
}

// The view shown while a scene loads: it swallows presses, so nothing is pressed twice meanwhile.
eng::GameObject* BuildLoadingView(eng::World& w, SceneTrigger& trigger) {
    // The view gets a root and canvas of its own because its sorting order differs from the
    // lobby's; as a child of the lobby canvas it could not use a separate order this way.
    eng::GameObject* root = w.CreateObject("LoadingUI");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>()->SetSortingOrder(kLoadingCanvasOrder);
    eng::GameObject* view = ui::Element(w, root, "LoadingView", ui::kFullScreen);
    // The mask covers the full screen and takes presses, which is what keeps the buttons beneath
    // it out of reach while the view is shown.
    ui::Picture(w, view, "Mask", "", ui::kFullScreen, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.6f}, true);
    eng::Image* card =
        ui::Picture(w, view, "Card", "UI/panel_dark", {520.0f, 220.0f}, {0.0f, 0.0f}, kWhite, true);
    ui::Label(w, card->gameObject(), "Text", "加载中…", {400.0f, 60.0f}, {0.0f, 40.0f}, 40, kWhite);
    ui::Picture(w, card->gameObject(), "Bar", "", {400.0f, 28.0f}, {0.0f, -40.0f}, {0.1f, 0.12f, 0.2f, 1.0f});
    eng::Image* fill = ui::Picture(w, card->gameObject(), "Fill", "", {400.0f, 28.0f}, {0.0f, -40.0f},
                                   {1.0f, 0.77f, 0.2f, 1.0f});
    // The fill has the same size and place as the bar behind it and starts at amount 0, so the bar
    // looks empty until the trigger's progress raises it.
    fill->SetType(eng::Image::Type::Filled);
    fill->SetFillAmount(0.0f);
    trigger.loadingView = view;
    trigger.progressFill = fill;
    // Just the view is switched off, after the trigger has received its references; the root with
    // the canvas stays active.
    view->SetActive(false);
    return view;
}

}  // namespace

// ---- LobbyScene ----

void LobbyScene::Wire() {
    // All four components are checked before the first listener is added. If one is missing, the
    // method logs and leaves the whole lobby unconnected rather than half working.
    MainUI* main = mainUI.get();
    CardDrawAnimation* draw = cardDraw.get();
    SceneTrigger* trigger = sceneTrigger.get();
    UISwipe* swipe = pages.get();
    if (!main || !draw || !trigger || !swipe) {
        eng::Log::Error("[LobbyScene] 大厅缺少组件，按钮未连接");
        return;
    }
    eng::Ref<MainUI> mainRef(main);
    eng::Ref<CardDrawAnimation> drawRef(draw);
    eng::Ref<SceneTrigger> triggerRef(trigger);
    eng::Ref<UISwipe> swipeRef(swipe);
    eng::Ref<LobbyScene> self(this);

    // A paid game opens the puzzle; "前往游戏" on the not-enough-tickets notice starts one the same way.
    main->usePowerBtn.AddListener([triggerRef] {
        if (SceneTrigger* t = triggerRef.get()) t->GotoTargetScene(kPuzzleSceneIndex);
    });
    draw->onTicketNotEnough.AddListener(Call(mainRef, &MainUI::UsePower));
    // The draw pays when the highlight stops; then the scene names the capybara.
    draw->onAnimationEnd.AddListener(Call(drawRef, &CardDrawAnimation::OnCardAnimationComplete));
    // Added after the payment listener on purpose: the name is shown for a draw that has already
    // been settled.
    draw->onAnimationEnd.AddListener(Call(self, &LobbyScene::OnDrawEnd));

    // Works on a button that may be missing: an unset reference is skipped, and the remaining
    // buttons are still connected.
    auto click = [](const eng::Ref<eng::Button>& b, std::function<void()> fn) {
        if (eng::Button* button = b.get()) button->onClick.AddListener(std::move(fn));
    };
    click(startButton, Call(mainRef, &MainUI::UsePower));
    click(drawButton, Call(drawRef, &CardDrawAnimation::OnDrawButtonClick));
    click(drawTab, Call(swipeRef, &UISwipe::TurnToLeft));
    click(collectionTab, Call(swipeRef, &UISwipe::TurnToRight));
    click(powerVideoButton, [mainRef] {
        if (MainUI* m = mainRef.get()) m->AddPower(LobbyLayout::kVideoPower);
    });
    click(ticketVideoButton, [mainRef] {
        if (MainUI* m = mainRef.get()) m->AddTicket(LobbyLayout::kVideoTickets);
    });
    // Each listener captures its own copy of `i`, so the button's position in the list is the
    // number sent to the trigger: the first music button sends 0, the second 1.
    for (size_t i = 0; i < musicButtons.size(); ++i)
        click(musicButtons[i], [triggerRef, i] {
            if (SceneTrigger* t = triggerRef.get()) t->GotoTargetSceneTwoWithVersion(static_cast<int>(i));
        });
}

void LobbyScene::Start() {
    // The listener is registered with `this` as its owner, the key OnDestroy uses to remove it.
    // Without that pairing, the data manager would keep a listener for each lobby that had been
    // opened.
    if (DataManager* data = DataManager::Instance()) {
        eng::Ref<LobbyScene> self(this);
        data->onCapybaraUnlocked.AddListener(
            [self](const std::string&) {
                if (LobbyScene* s = self.get()) s->CountCollection();
            },
            this);
    }
    // The event reports new unlocks, so the capybaras already owned need this first count when the
    // lobby opens.
    CountCollection();
}

void LobbyScene::OnDestroy() {
    // The data manager is looked up again because it may already be gone when the lobby is
    // destroyed.
    if (DataManager* data = DataManager::Instance()) data->onCapybaraUnlocked.RemoveListeners(this);
}

void LobbyScene::Update() {
    // The page is polled each frame, so the tabs follow it however it was turned, by a tab press
    // or by a swipe. The early return keeps the sprites from being set again while the page stays
    // the same.
    const int tab = showingDrawPage() ? 0 : 1;
    if (tab == shownTab_) return;
    shownTab_ = tab;
    if (eng::Image* a = drawTabArt.get()) a->SetSprite(ui::Art(tab == 0 ? "Lobby/tab_on" : "Lobby/tab_off"));
    if (eng::Image* a = collectionTabArt.get())
        a->SetSprite(ui::Art(tab == 1 ? "Lobby/tab_on" : "Lobby/tab_off"));
}

bool LobbyScene::showingDrawPage() const {
    // With no strip the draw page counts as shown, which lights the draw tab.
    const UISwipe* swipe = pages.get();
    return !swipe || swipe->showingLeft();
}

int LobbyScene::ownedCount() const {
    // Walks the catalogue and asks the save about each entry, so an id in the save that the
    // catalogue does not list is not counted and the result cannot exceed the catalogue's size.
    // Without a save or a catalogue it is 0.
    const DataManager* data = DataManager::Instance();
    const CardDrawAnimation* draw = cardDraw.get();
    if (!data || !draw || !draw->capybaraConfig) return 0;
    int owned = 0;
    for (const CapybaraData& c : draw->capybaraConfig->capybaras) owned += data->HasCapybara(c.id) ? 1 : 0;
    return owned;
}

void LobbyScene::CountCollection() {
    // With 3 owned out of 12 entries the label reads "已收集 3/12". If the label or the catalogue is
    // missing, nothing is written.
    eng::Text* label = collectionCount.get();
    const CardDrawAnimation* draw = cardDraw.get();
    if (!label || !draw || !draw->capybaraConfig) return;
    label->SetText("已收集 " + std::to_string(ownedCount()) + "/" +
                   std::to_string(draw->capybaraConfig->capybaras.size()));
}

void LobbyScene::OnDrawEnd() {
    // Looks the drawn id up in the catalogue. An id with no entry leaves the label as it was, and
    // an entry with an empty name is shown by its id.
    const CardDrawAnimation* draw = cardDraw.get();
    eng::Text* label = rewardName.get();
    if (!draw || !label || !draw->capybaraConfig) return;
    const CapybaraData* entry = draw->capybaraConfig->GetCapybaraById(draw->drawnCapybaraId);
    if (entry) label->SetText("获得 " + (entry->name.empty() ? entry->id : entry->name) + "！");
}

// ---- the builder ----

void BuildLobbyScene(eng::World& w) {
    eng::GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>()->backgroundColor = kSky;

    eng::GameObject* canvas = w.CreateObject("LobbyUI");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>()->SetSortingOrder(kLobbyCanvasOrder);
    ui::Picture(w, canvas, "Background", "Lobby/background", ui::kFullScreen, {0.0f, 0.0f});

    // The controller lives on its own object, while MainUI, GameUI and SceneTrigger share the
    // canvas object; LobbyScene reaches them through the references stored here.
    auto* scene = w.CreateObject("LobbyScene")->AddComponent<LobbyScene>();
    auto* main = canvas->AddComponent<MainUI>();
    auto* level = canvas->AddComponent<GameUI>();
    auto* trigger = canvas->AddComponent<SceneTrigger>();
    scene->mainUI = main;
    scene->sceneTrigger = trigger;
    BuildTopBar(w, canvas, *scene, *main, *level);

    // ---- the tabs and the paged strip ----
    eng::Button* drawTab = Button(w, canvas, "DrawTab", "Lobby/tab_on", "抽卡", {220.0f, 80.0f},
                                  FromCentre(240.0f, LobbyLayout::kTabsY), 36);
    eng::Button* albumTab = Button(w, canvas, "CollectionTab", "Lobby/tab_off", "图鉴", {220.0f, 80.0f},
                                   FromCentre(480.0f, LobbyLayout::kTabsY), 36);
    scene->drawTab = drawTab;
    scene->collectionTab = albumTab;
    // Each tab's picture is the Image on the button's own object, kept so that Update can swap it.
    // The tabs are built with the draw tab lit, matching the page the strip shows first.
    scene->drawTabArt = drawTab->GetComponent<eng::Image>();
    scene->collectionTabArt = albumTab->GetComponent<eng::Image>();

    eng::GameObject* holder = ui::Element(w, canvas, "Pages", {ui::kFullScreen.x, LobbyLayout::kPageHeight},
                                          FromCentre(360.0f, LobbyLayout::kPagesY));
    // The strip starts one page offset to the right and the draw page sits one offset to the left
    // inside it, so the two cancel and the draw page is centred. Turning the strip to minus the
    // offset centres the collection page instead. With an offset of 372 the page centres are 744
    // apart, leaving 64 units between pages 680 wide.
    eng::GameObject* strip = ui::Element(w, holder, "PageStrip", {2.0f * 744.0f, LobbyLayout::kPageHeight},
                                         {UISwipe::kPageOffset, 0.0f});
    auto* swipe = strip->AddComponent<UISwipe>();
    scene->pages = swipe;
    // The draw page receives a share in the catalogue's ownership, and the count and reward name
    // later read it through that page. The collection page is given a plain pointer, which this
    // local keeps valid during the call.
    std::shared_ptr<CapybaraConfig> config = CapybaraConfig::Load();
    scene->cardDraw = lobby::BuildDrawPage(w, strip, {-UISwipe::kPageOffset, 0.0f}, *scene, config);
    scene->collection =
        lobby::BuildCollectionPage(w, strip, {UISwipe::kPageOffset, 0.0f}, *scene, config.get());

    // ---- start and the music stage ----
    eng::Button* start = Button(w, canvas, "StartBtn", "Lobby/button_start", "", {400.0f, 142.0f},
                                FromCentre(360.0f, LobbyLayout::kStartY));
    ui::Label(w, start->gameObject(), "Text", "开始游戏", {260.0f, 70.0f}, {-30.0f, 6.0f}, 50, kWhite);
    ui::Picture(w, start->gameObject(), "Power", "Icons/power", {50.0f, 50.0f}, {118.0f, 6.0f});
    // The cost is fixed text and does not follow what MainUI::UsePower charges, so a change of
    // price has to be made in both places.
    ui::Label(w, start->gameObject(), "Cost", "-1", {60.0f, 50.0f}, {160.0f, 6.0f}, 30, kWhite);
    scene->startButton = start;

    ui::Label(w, canvas, "MusicCaption", "音乐舞台", {160.0f, 50.0f},
              FromCentre(110.0f, LobbyLayout::kMusicY), 34, kInk);
    // Centres step by 150 from 280, so the first two buttons stand at 280 and 430 with 38 units
    // between their 112-unit pictures. Art and object names count from 1, while the list positions
    // used by Wire count from 0.
    for (int i = 0; i < LobbyLayout::kMusicSets; ++i) {
        const std::string art = "Lobby/music_" + std::to_string(i + 1);
        eng::Button* b = Button(w, canvas, ("MusicBtn" + std::to_string(i + 1)).c_str(), art.c_str(), "",
                                {112.0f, 112.0f}, FromCentre(280.0f + 150.0f * i, LobbyLayout::kMusicY));
        scene->musicButtons.emplace_back(b);
    }

    // Comes after the start button and collection tab have been stored, because both receive
    // banner components there.
    BuildLobbyAds(w, canvas, *scene);
    BuildLoadingView(w, *trigger);
    // Runs last because Wire reads the stored references once; a button stored after this call
    // would stay without a listener.
    scene->Wire();
}

}  // namespace capy
