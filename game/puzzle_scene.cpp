#include "game/puzzle_scene.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/box_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/physics_picker.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/puzzle_panels.h"
#include "game/register_game_scenes.h"
#include "game/slot_flash.h"
#include "game/ui_builder.h"
#include "progress/data_manager.h"
#include "puzzle/brick_manager.h"
#include "puzzle/eliminate_position.h"
#include "puzzle/game_center.h"
#include "puzzle/puzzle_templates.h"
#include "puzzle/tool_ui.h"
#include "puzzle/tool_unlock.h"
#include "ui/ui_base_sample.h"

namespace capy {

namespace {

using ui::kWhite;

// ---- designer values of the scene ----
const glm::vec3 kCameraPosition{0.0f, 15.2f, -10.6f};
constexpr float kCameraPitch = 64.0f;    // degrees below the horizon
const glm::vec2 kSpawnArea{7.0f, 6.0f};  // dealing rectangle, x by z: fills the portrait width
const glm::vec4 kSky{0.55f, 0.80f, 0.93f, 1.0f};
const glm::vec4 kBarTop{0.78f, 0.58f, 0.38f, 1.0f};
const glm::vec4 kBarSide{0.58f, 0.40f, 0.25f, 1.0f};
const glm::vec4 kTopBar{0.16f, 0.20f, 0.32f, 0.62f};
constexpr int kInitialToolCharges = 1;
constexpr int kHudCanvasOrder = 10;
constexpr int kPanelCanvasOrder = 50;  // under the dialogs (100) and toasts (200) of the kit

// Draw order of the scene's flat parts: the background first, then the floor, the slot bar and
// its frames; tiles and walls (order 0) are depth-sorted over them.
constexpr int kBackgroundOrder = -10;
constexpr int kFloorOrder = -4;
constexpr int kBarOrder = -3;
constexpr int kSlotFrameOrder = -2;
constexpr int kSlotMarkOrder = -1;
constexpr int kSlotFlashOrder = 5;

struct ToolSpec {
    const char* name;
    const char* icon;
    void (BrickManager::*use)();
    eng::Ref<ToolUI> BrickManager::*badge;
};

const ToolSpec kTools[] = {
    {"Magnet", "Icons/magnet", &BrickManager::UseMagnet, &BrickManager::magnetUI},
    {"Shuffle", "Icons/shuffle", &BrickManager::UseShuffleTool, &BrickManager::shuffleUI},
    {"Clear", "Icons/clear", &BrickManager::UseClearTool, &BrickManager::clearUI},
    {"Reverse", "Icons/reverse", &BrickManager::UseReverse, &BrickManager::reverseUI},
};

using ui::FromCentre;

// A sprite lying flat (face up) at `localPos` under `parent`, `width` world units wide.
eng::SpriteRenderer* FlatSprite(eng::World& w, eng::GameObject* parent, const char* name, const char* art,
                                glm::vec3 localPos, float width, int order) {
    eng::GameObject* o = w.CreateObject(name, parent);
    o->transform().SetLocalPosition(localPos);
    o->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sprite = ui::Art(art);
    r->sortingOrder = order;
    r->castShadows = r->receiveShadows = false;
    if (r->sprite && r->sprite->w > 0) {
        const float units = static_cast<float>(r->sprite->w) / r->sprite->pixelsPerUnit;
        o->transform().SetLocalScale(glm::vec3(width / units));
    }
    return r;
}

// The world point on the plane y = `planeY` seen at a screen point.
glm::vec3 OnPlane(const eng::Camera& cam, glm::vec2 screen, float planeY) {
    const eng::Ray ray = cam.ScreenPointToRay(screen);
    const float t = std::abs(ray.direction.y) < 1e-6f ? 0.0f : (planeY - ray.origin.y) / ray.direction.y;
    return ray.GetPoint(t);
}

eng::Camera* BuildCamera(eng::World& w) {
    eng::GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(kCameraPosition);
    cam->transform().SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->fieldOfView = 60.0f;
    camera->backgroundColor = kSky;
    // The painted background, far ahead and facing the camera, filling the view.
    constexpr float distance = 80.0f;
    eng::GameObject* bg = w.CreateObject("Background", cam);
    bg->transform().SetLocalPosition({0.0f, 0.0f, distance});
    auto* r = bg->AddComponent<eng::SpriteRenderer>();
    r->sprite = ui::Art("UI/background");
    r->sortingOrder = kBackgroundOrder;
    if (r->sprite && r->sprite->h > 0) {
        const float visible = 2.0f * distance * std::tan(glm::radians(camera->fieldOfView * 0.5f));
        const float units = static_cast<float>(r->sprite->h) / r->sprite->pixelsPerUnit;
        bg->transform().SetLocalScale(glm::vec3(visible / units * 1.02f));
    }
    return camera;
}

void DressBoard(eng::GameObject* board) {
    for (eng::BoxRenderer* r : board->GetComponentsInChildren<eng::BoxRenderer>(true)) {
        if (r->gameObject()->name != "Floor") continue;
        r->topSprite = ui::Art("Board/floor");
        r->topColor = kWhite;
        r->sortingOrder = kFloorOrder;
    }
}

// The eight slot anchors along the bottom of the screen, evenly spaced in screen x.
void BuildSlots(eng::World& w, const eng::Camera& cam, BrickManager* board) {
    eng::GameObject* bar = w.CreateObject("SlotBar");
    const float left = ui::kFullScreen.x * 0.5f - PuzzleLayout::kSlotPitch * (kSlotCount - 1) * 0.5f;
    glm::vec3 first{0.0f}, last{0.0f};
    for (int i = 0; i < kSlotCount; ++i) {
        const glm::vec2 screen{left + PuzzleLayout::kSlotPitch * i, PuzzleLayout::kSlotBarY};
        const glm::vec3 at = OnPlane(cam, screen, PuzzleLayout::kSlotPlaneY);
        if (i == 0) first = at;
        last = at;
        const float pitch = glm::length(
            OnPlane(cam, screen + glm::vec2(PuzzleLayout::kSlotPitch, 0.0f), PuzzleLayout::kSlotPlaneY) - at);
        eng::GameObject* anchor = w.CreateObject("Slot" + std::to_string(i), bar);
        anchor->transform().SetPosition(at);
        // Presses on the slot (a locked one asks for a video) come through the physics picker.
        anchor->AddComponent<eng::BoxCollider>()->SetSize({pitch * 0.95f, 0.2f, pitch * 0.95f});
        const float below = -0.2f;
        FlatSprite(w, anchor, "Frame", "UI/slot", {0.0f, below, 0.0f}, pitch * 0.98f, kSlotFrameOrder);
        auto* lock = FlatSprite(w, anchor, "Lock", "UI/slot_locked", {0.0f, below + 0.01f, 0.0f},
                                pitch * 0.98f, kSlotMarkOrder);
        auto* video =
            FlatSprite(w, anchor, "Video", "Icons/video", {pitch * 0.28f, below + 0.3f, -pitch * 0.28f},
                       pitch * 0.42f, kSlotFlashOrder);
        auto* flash = FlatSprite(w, anchor, "Flash", "UI/slot_flash", {0.0f, below + 0.02f, 0.0f},
                                 pitch * 1.05f, kSlotMarkOrder);
        flash->gameObject()->AddComponent<SlotFlash>();
        auto* slot = anchor->AddComponent<EliminatePosition>();
        slot->positionIndex = i;
        slot->isBlockedInspector = i >= 6;
        slot->addObject = lock->gameObject();
        slot->adObject = video->gameObject();
        slot->flashObject = flash->gameObject();
        flash->gameObject()->SetActive(false);
        board->eliminatePositions[i] = anchor;
    }
    // The wooden shelf the slots sit on.
    eng::GameObject* shelf = w.CreateObject("Shelf", bar);
    const glm::vec3 mid = (first + last) * 0.5f;
    const float width = glm::length(last - first) * (1.0f + 1.2f / (kSlotCount - 1));
    shelf->transform().SetPosition(mid + glm::vec3(0.0f, -0.45f, 0.0f));
    auto* box = shelf->AddComponent<eng::BoxRenderer>();
    box->size = {width, 0.2f, width / kSlotCount * 1.3f};
    box->topColor = kBarTop;
    box->sideColor = kBarSide;
    box->sortingOrder = kBarOrder;
}

// An animation player whose first child "Banner" shows a line for 2 s; the level controller hides
// the child when the clip has played.
eng::Animation* TimeEventBanner(eng::World& w, eng::GameObject* canvas, const char* name, const char* text,
                                glm::vec4 color) {
    eng::GameObject* holder =
        ui::Element(w, canvas, name, {ui::kFullScreen.x, 140.0f}, FromCentre(360.0f, 1000.0f));
    eng::Image* banner = ui::Picture(w, holder, "Banner", "UI/panel_dark", {600.0f, 120.0f}, {0.0f, 0.0f});
    ui::Label(w, banner->gameObject(), "Text", text, {560.0f, 100.0f}, {0.0f, 0.0f}, 46, color);
    banner->gameObject()->SetActive(false);
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = std::string(name) + "Clip";
    clip->length = 2.0f;
    clip->SetCurve("Banner", eng::AnimatedProperty::Active, eng::AnimationCurve::Constant(0.0f, 2.0f, 1.0f));
    const eng::AnimationCurve pop(
        {{0.0f, 0.4f, 0.0f, 0.0f}, {0.25f, 1.1f, 0.0f, 0.0f}, {0.4f, 1.0f, 0.0f, 0.0f}});
    clip->SetCurve("Banner", eng::AnimatedProperty::ScaleX, pop);
    clip->SetCurve("Banner", eng::AnimatedProperty::ScaleY, pop);
    auto* anim = holder->AddComponent<eng::Animation>();
    anim->playAutomatically = false;
    anim->AddClip(clip);
    return anim;
}

// One tool slot: the usable button (icon, charge badge, video badge) and the locked look.
void BuildToolSlot(eng::World& w, eng::GameObject* canvas, BrickManager* board, int index) {
    const ToolSpec& spec = kTools[index];
    const glm::vec2 at = FromCentre(105.0f + 170.0f * static_cast<float>(index), PuzzleLayout::kToolBarY);
    eng::GameObject* slot = ui::Element(w, canvas, std::string("Tool") + spec.name, {130.0f, 130.0f}, at);

    eng::Button* button =
        ui::MakeButton(w, slot, "ToolBtn", "UI/button_round", "", {124.0f, 124.0f}, {0.0f, 0.0f});
    eng::Image* icon = ui::Picture(w, button->gameObject(), "Icon", spec.icon, {84.0f, 84.0f}, {0.0f, 2.0f});
    eng::Image* badge =
        ui::Picture(w, button->gameObject(), "CountBadge", "Icons/badge", {48.0f, 48.0f}, {44.0f, 44.0f});
    eng::Text* count =
        ui::Label(w, badge->gameObject(), "Count", "0", {48.0f, 48.0f}, {0.0f, 2.0f}, 28, kWhite);
    eng::Image* ad =
        ui::Picture(w, button->gameObject(), "AdBadge", "Icons/video", {52.0f, 52.0f}, {44.0f, 44.0f});
    auto* badgeView = button->gameObject()->AddComponent<ToolUI>();
    badgeView->countText = count;
    badgeView->countImage = badge->gameObject();
    badgeView->adImage = ad->gameObject();
    badgeView->toolImage = icon;
    board->*spec.badge = badgeView;
    eng::Ref<BrickManager> boardRef(board);
    void (BrickManager::*use)() = spec.use;
    button->onClick.AddListener([boardRef, use] {
        if (BrickManager* b = boardRef.get()) (b->*use)();
    });
    ButtonSound(button);

    eng::Image* locked = ui::Picture(w, slot, "ToolLocked", "UI/button_round", {124.0f, 124.0f}, {0.0f, 0.0f},
                                     {0.55f, 0.55f, 0.55f, 1.0f}, true);
    ui::Picture(w, locked->gameObject(), "Lock", "Icons/lock", {70.0f, 70.0f}, {0.0f, 10.0f});
    ui::Label(w, locked->gameObject(), "Unlock", "第" + std::to_string(ToolFirstLevel(index + 1)) + "关",
              {124.0f, 36.0f}, {0.0f, -40.0f}, 24, kWhite);

    auto* unlock = slot->AddComponent<ToolUnlock>();
    unlock->toolBtn = button->gameObject();
    unlock->toollockBtn = locked->gameObject();
    unlock->toolIndex = index + 1;
    unlock->brickManager = board;
}

}  // namespace

// ---- PuzzleScene ----

void PuzzleScene::Wire() {
    GameCenter* center = gameCenter.get();
    if (!center) {
        eng::Log::Error("[PuzzleScene] 没有关卡控制器，场景事件未连接");
        return;
    }
    eng::Ref<PuzzleScene> self(this);
    auto call = [self](void (PuzzleScene::*fn)()) {
        return [self, fn] {
            if (PuzzleScene* s = self.get()) (s->*fn)();
        };
    };
    center->onGameWin.AddListener(call(&PuzzleScene::OnWin), this);
    center->onGameOver.AddListener(call(&PuzzleScene::OnGameOver), this);
    center->onZeroPercentTimeReached.AddListener(call(&PuzzleScene::OnTimeUp), this);
    center->onItemBrickClick.AddListener(call(&PuzzleScene::OnToolOffer), this);
    center->onLevelError.AddListener(call(&PuzzleScene::OnLevelError), this);
    // The stars go out one by one as the time events pass; a new level shows them again.
    auto hide = [](eng::Ref<eng::GameObject> star) {
        return [star] {
            if (eng::GameObject* s = star.get()) s->SetActive(false);
        };
    };
    center->onFiftyPercentTimeReached.AddListener(hide(star3), this);
    center->onTwentyFivePercentTimeReached.AddListener(hide(star2), this);
    center->onZeroPercentTimeReached.AddListener(hide(star1), this);

    struct Binding {
        eng::Ref<eng::Button>& button;
        void (PuzzleScene::*fn)();
    };
    const Binding bindings[] = {
        {pauseButton, &PuzzleScene::Pause},
        {resumeButton, &PuzzleScene::Resume},
        {pauseRestartButton, &PuzzleScene::Restart},
        {nextLevelButton, &PuzzleScene::NextLevelPlain},
        {doubleButton, &PuzzleScene::NextLevelDouble},
        {defeatRestartButton, &PuzzleScene::Restart},
        {unlockVideoButton, &PuzzleScene::UnlockSlotWithVideo},
        {unlockCancelButton, &PuzzleScene::CloseUnlockTip},
        {toolVideoButton, &PuzzleScene::TakeToolWithVideo},
        {toolDeclineButton, &PuzzleScene::DeclineTool},
        {pauseLobbyButton, &PuzzleScene::GoToLobby},
        {victoryLobbyButton, &PuzzleScene::GoToLobby},
        {defeatLobbyButton, &PuzzleScene::GoToLobby},
        {errorLobbyButton, &PuzzleScene::GoToLobby},
    };
    for (const Binding& b : bindings)
        if (eng::Button* button = b.button.get()) button->onClick.AddListener(call(b.fn), this);
}

void PuzzleScene::Update() {
    GameCenter* center = gameCenter.get();
    BrickManager* board = brickManager.get();
    if (!center || !board) return;
    if (center->IsGameRunning()) {
        // A level runs again after a result: restart or next level. Its panels belong to the last one.
        if (result_ != RunResult::Running) {
            result_ = RunResult::Running;
            if (UIBaseSample* p = victoryPanel.get(); p && p->IsShowing()) p->HideNoDelay();
            if (UIBaseSample* p = defeatPanel.get(); p && p->IsShowing()) p->HideNoDelay();
        }
        if (UIBaseSample* p = pausePanel.get(); p && p->IsShowing()) p->HideNoDelay();
        levelPlayed_ = board->currentLevel + 1;
    }
    if (levelPlayed_ != shownLevel_) {
        shownLevel_ = levelPlayed_;
        if (eng::Text* t = levelText.get()) t->SetText("第" + std::to_string(levelPlayed_) + "关");
    }
}

void PuzzleScene::Pause() {
    GameCenter* center = gameCenter.get();
    if (!center || !center->IsGameRunning()) return;
    center->PauseGame();
    if (UIBaseSample* p = pausePanel.get()) p->Show();
}

void PuzzleScene::Resume() {
    if (UIBaseSample* p = pausePanel.get()) p->Hide();
    if (GameCenter* center = gameCenter.get(); center && result_ == RunResult::Running) center->ResumeGame();
}

void PuzzleScene::Restart() {
    // Without power the controller opens its dialog over this panel; the panel stays until the level
    // really runs again (see Update), so cancelling the dialog leaves the player where they were.
    if (GameCenter* center = gameCenter.get()) center->RestartGame();
}

void PuzzleScene::NextLevelPlain() {
    if (result_ != RunResult::Victory) return;
    GoOnToNextLevel();
}

void PuzzleScene::GoOnToNextLevel() {
    GameCenter* center = gameCenter.get();
    if (!center) return;
    // Marked at once: a doubling video ending in this frame must not start the level a second time.
    result_ = RunResult::Running;
    if (UIBaseSample* p = victoryPanel.get()) p->HideNoDelay();
    center->StartNextLevel();
}

void PuzzleScene::NextLevelDouble() {
    GameCenter* center = gameCenter.get();
    if (!center || result_ != RunResult::Victory) return;
    if (eng::Button* b = doubleButton.get()) b->SetInteractable(false);  // one video per victory
    // The player sees the doubled reward on the panel before the next level deals. If the video is
    // not watched the panel stays and "下一关" goes on without it.
    eng::Ref<PuzzleScene> self(this);
    const int victory = victories_;
    center->DoubleVictoryReward([self, victory] {
        PuzzleScene* scene = self.get();
        if (!scene || scene->victories_ != victory || scene->result_ != RunResult::Victory) return;
        scene->Invoke(
            "NextAfterDouble",
            [scene, victory] {
                if (scene->victories_ == victory && scene->result_ == RunResult::Victory)
                    scene->GoOnToNextLevel();
            },
            kDoubledShowSeconds);
    });
}

void PuzzleScene::GoToLobby() {
    // Leaving pays nothing and writes nothing: no result is settled for an unfinished level, and
    // every change of the level, tickets and power was committed when it was made. The player's
    // choice ends a doubling's wait for the next level.
    CancelInvoke("NextAfterDouble");
    if (!world().LoadScene(kLobbySceneIndex))
        eng::Log::Warning("[PuzzleScene] 大厅场景 " + std::to_string(kLobbySceneIndex) +
                          " 还没有加入，留在本关");
}

void PuzzleScene::OnApplicationPause(bool paused) {
    if (paused) Pause();
}

bool PuzzleScene::ResultShown() const {
    const UIBaseSample* panel = result_ == RunResult::Victory  ? victoryPanel.get()
                                : result_ == RunResult::Defeat ? defeatPanel.get()
                                : result_ == RunResult::Error  ? errorPanel.get()
                                                               : nullptr;
    if (!panel) return result_ != RunResult::Running;
    const eng::Animation* fade = panel->anim.get();
    return panel->IsShowing() && !(fade && fade->isPlaying());
}

void PuzzleScene::UnlockSlotWithVideo() {
    if (UIBaseSample* p = unlockTipPanel.get()) p->Hide();
    if (BrickManager* board = brickManager.get()) board->UnlockPosition();
}

void PuzzleScene::CloseUnlockTip() {
    if (UIBaseSample* p = unlockTipPanel.get()) p->Hide();
}

void PuzzleScene::TakeToolWithVideo() {
    if (UIBaseSample* p = toolOfferPanel.get()) p->Hide();
    if (GameCenter* center = gameCenter.get()) center->GetTool();
}

void PuzzleScene::DeclineTool() {
    if (UIBaseSample* p = toolOfferPanel.get()) p->Hide();
    GameCenter* center = gameCenter.get();
    if (!center) return;
    // Declining drops the pickup again, and a drop while the bar holds a tile offers it at once:
    // the player said no, so that offer is not opened; the new pickup can be tapped later.
    declining_ = true;
    center->ReSetItemBrick();
    declining_ = false;
}

void PuzzleScene::HideLevelPanels() {
    for (const eng::Ref<UIBaseSample>& panel : {pausePanel, toolOfferPanel, unlockTipPanel})
        if (UIBaseSample* p = panel.get()) p->HideNoDelay();
}

void PuzzleScene::OnWin() {
    GameCenter* center = gameCenter.get();
    if (!center || result_ != RunResult::Running) return;
    result_ = RunResult::Victory;
    ++victories_;
    HideLevelPanels();
    center->ShowResult();
    if (eng::Button* b = doubleButton.get()) b->SetInteractable(true);
    if (UIBaseSample* p = victoryPanel.get()) p->Show();
    center->UpdateTicketDisplay_win();
}

void PuzzleScene::OnLevelError() {
    // Nothing was dealt: the level neither runs nor counts; the panel says so and offers the lobby.
    result_ = RunResult::Error;
    if (BrickManager* board = brickManager.get()) levelPlayed_ = board->currentLevel + 1;
    HideLevelPanels();
    if (UIBaseSample* p = errorPanel.get(); p && !p->IsShowing()) p->Show();
}

void PuzzleScene::OnGameOver() {
    // Victory fires its own event first; anything else that ends the level is a defeat.
    if (result_ != RunResult::Running) return;
    ShowDefeat("格子满了！");
}

void PuzzleScene::OnTimeUp() {
    GameCenter* center = gameCenter.get();
    if (!center || result_ != RunResult::Running) return;
    // The controller stops its clock at 0 but leaves the level running; time-out ends it here.
    center->GameOver();
    if (UIBaseSample* p = defeatPanel.get()) {
        if (eng::Text* t = defeatTitle.get()) t->SetText("时间到！");
        if (!p->IsShowing()) p->Show();
    }
}

void PuzzleScene::ShowDefeat(const char* why) {
    GameCenter* center = gameCenter.get();
    if (!center) return;
    result_ = RunResult::Defeat;
    if (eng::Text* t = defeatTitle.get()) t->SetText(why);
    HideLevelPanels();
    center->ShowResult();
    center->UpdateTicketDisplay_lose();
    // The board shows its defeat panel itself after GameOver; a time-out shows it in OnTimeUp.
}

void PuzzleScene::OnToolOffer() {
    if (declining_ || result_ != RunResult::Running) return;
    if (UIBaseSample* p = toolOfferPanel.get(); p && !p->IsShowing()) p->Show();
}

// ---- the builder ----

void BuildPuzzleScene(eng::World& w) {
    RegisterPuzzleTemplates();
    // The walls stand tall to keep bouncing tiles in, and the camera looks over the front one:
    // presses must pass through the board's walls and floor to the tiles (and slots) they aim at.
    if (auto* ui = w.GetSystem<eng::UiSystem>())
        ui->SetWorldPicker(eng::MakePhysicsPicker(eng::Layers::kEverything & ~(1u << kBoardLayer)));
    eng::Camera* camera = BuildCamera(w);

    // The board: floor and walls around the dealing rectangle, the board controller at its origin.
    eng::GameObject* boardRoot = BuildBoard(w, kSpawnArea);
    DressBoard(boardRoot);
    eng::GameObject* bricks = w.CreateObject("Bricks");

    eng::GameObject* hudRoot = w.CreateObject("GameUI");
    hudRoot->AddComponent<eng::RectTransform>();
    hudRoot->AddComponent<eng::Canvas>()->SetSortingOrder(kHudCanvasOrder);
    eng::GameObject* panelRoot = w.CreateObject("Panels");
    panelRoot->AddComponent<eng::RectTransform>();
    panelRoot->AddComponent<eng::Canvas>()->SetSortingOrder(kPanelCanvasOrder);

    eng::BuildScope scope(w);
    // The board comes before the level controller: it must have chosen the level when the
    // controller starts the deal (both start in creation order).
    auto* board = w.CreateObject("BrickManager")->AddComponent<BrickManager>();
    board->brickConfigs = ShippedLevelList();
    board->bricksParent = bricks;
    board->spawnAreaSize = kSpawnArea;
    board->initialMagnetCount = board->initialShuffleCount = board->initialClearCount =
        board->initialReverseCount = kInitialToolCharges;
    if (const eng::TemplateBuilder* pickup = eng::Templates::Find("Prefabs/ItemBrick"))
        board->itemBrickTemplate = *pickup;
    BuildSlots(w, *camera, board);

    auto* center = w.CreateObject("GameCenter")->AddComponent<GameCenter>();
    center->brickManager = board;
    auto* scene = w.CreateObject("PuzzleScene")->AddComponent<PuzzleScene>();
    scene->gameCenter = center;
    scene->brickManager = board;

    // ---- top bar ----
    ui::Picture(w, hudRoot, "TopBar", "", {ui::kFullScreen.x, 130.0f},
                FromCentre(360.0f, PuzzleLayout::kTopBarY), kTopBar);
    scene->levelText = ui::Label(w, hudRoot, "LevelText", "第1关", {180.0f, 60.0f},
                                 FromCentre(92.0f, PuzzleLayout::kTopBarY), 40, kWhite);
    ui::Picture(w, hudRoot, "ClockIcon", "Icons/clock", {60.0f, 60.0f},
                FromCentre(262.0f, PuzzleLayout::kTopBarY));
    center->timerText = ui::Label(w, hudRoot, "TimerText", "10:00", {160.0f, 70.0f},
                                  FromCentre(370.0f, PuzzleLayout::kTopBarY), 54, kWhite);
    // The number beside it is the tiles cleared so far (what a defeat would pay, a ticket each).
    ui::Picture(w, hudRoot, "ClearedIcon", "Icons/tiles", {56.0f, 56.0f},
                FromCentre(500.0f, PuzzleLayout::kTopBarY));
    center->ticketText = ui::Label(w, hudRoot, "TicketText", "0", {90.0f, 60.0f},
                                   FromCentre(565.0f, PuzzleLayout::kTopBarY), 40, kWhite);
    eng::Button* pause = ui::MakeButton(w, hudRoot, "PauseBtn", "UI/button_round", "", {92.0f, 92.0f},
                                        FromCentre(664.0f, PuzzleLayout::kTopBarY));
    ui::Picture(w, pause->gameObject(), "Icon", "Icons/pause", {60.0f, 60.0f}, {0.0f, 0.0f});
    ButtonSound(pause);
    scene->pauseButton = pause;
    eng::GameObject* stars[3];
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 at = FromCentre(310.0f + 50.0f * i, PuzzleLayout::kStarsY);
        ui::Picture(w, hudRoot, "StarSlot" + std::to_string(i + 1), "Icons/star_empty", {46.0f, 46.0f}, at);
        stars[i] = ui::Picture(w, hudRoot, "Star" + std::to_string(i + 1), "Icons/star", {46.0f, 46.0f}, at)
                       ->gameObject();
    }
    center->star1 = scene->star1 = stars[0];
    center->star2 = scene->star2 = stars[1];
    center->star3 = scene->star3 = stars[2];

    // ---- bottom: tools and the count ----
    for (int i = 0; i < 4; ++i) BuildToolSlot(w, hudRoot, board, i);
    ui::Label(w, hudRoot, "CountCaption", "已消除", {140.0f, 50.0f},
              FromCentre(300.0f, PuzzleLayout::kCountY), 32, kWhite);
    center->brickCountText = ui::Label(w, hudRoot, "BrickCountText", "0/0", {160.0f, 50.0f},
                                       FromCentre(420.0f, PuzzleLayout::kCountY), 36, kWhite);

    // ---- time events ----
    center->fiftyPercentAnimation =
        TimeEventBanner(w, hudRoot, "HalfTime", "时间过半！", {1.0f, 0.9f, 0.5f, 1.0f});
    center->twentyFivePercentAnimation =
        TimeEventBanner(w, hudRoot, "QuarterTime", "只剩四分之一时间！", {1.0f, 0.7f, 0.4f, 1.0f});
    center->zeroPercentAnimation =
        TimeEventBanner(w, hudRoot, "TimeUp", "时间到！", {1.0f, 0.45f, 0.4f, 1.0f});

    BuildPuzzlePanels(w, panelRoot, scene, board, center);
    scene->Wire();
}

}  // namespace capy
