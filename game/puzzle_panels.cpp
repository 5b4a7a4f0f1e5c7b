/*
 * Builds the puzzle scene's panels in one pass and hands out pointers to them; what the buttons do
 * is decided elsewhere. PuzzleScene::Wire attaches the actions through the button fields filled
 * here, so it must run after BuildPuzzlePanels: a button field still empty at that point is
 * skipped and its button does nothing but sound. The board and the level controller get the parts
 * they work with themselves, so the defeat panel and the slot-unlock tip are each held by two
 * owners.
 */
#include "game/puzzle_panels.h"

#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/puzzle_scene.h"
#include "game/sound_switches.h"
#include "game/ui_builder.h"
#include "puzzle/brick_manager.h"
#include "puzzle/game_center.h"
#include "ui/audio_manager.h"
#include "ui/tip_ui.h"
#include "ui/ui_base_sample.h"

namespace capy {

namespace {

using ui::kInk;
using ui::kWhite;

using ui::FromCentre;

// One size for all panel buttons, placed on the panel's card. Positions count from the card's
// centre, so a pair at x = 125 and -125 leaves a gap of 250 - 232 = 18 units, and a pair at 120
// and -120 leaves 8.
eng::Button* PanelButton(eng::World& w, UIBaseSample* panel, const char* name, const char* art,
                         const char* caption, glm::vec2 at) {
    eng::Button* b = ui::MakeButton(w, ui::Card(panel), name, art, caption, {232.0f, 88.0f}, at);
    ButtonSound(b);
    return b;
}

// The object name is the same on each panel that has this button, so the scene keeps each one in
// its own field instead of finding it by name.
eng::Button* LobbyButton(eng::World& w, UIBaseSample* panel, glm::vec2 at) {
    return PanelButton(w, panel, "LobbyBtn", "UI/button_gray", "返回大厅", at);
}

}  // namespace

void ButtonSound(eng::Button* b) {
    // The audio manager is looked up at each click, so a button may be built before it exists;
    // without one the click is silent. Each call adds another listener, so call this once per
    // button; PanelButton has already done it for its own.
    b->onClick.AddListener([] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect("按钮", 1.0f);
    });
}

void BuildPuzzlePanels(eng::World& w, eng::GameObject* panelRoot, PuzzleScene* scene, BrickManager* board,
                       GameCenter* center) {
    // ---- tip line ----
    UIBaseSample* tipPanel =
        ui::MakePanel(w, panelRoot, "TipPanel", "", {600.0f, 96.0f}, FromCentre(360.0f, 1060.0f), false);
    ui::Card(tipPanel)->GetComponent<eng::Image>()->SetSprite(ui::Art("UI/panel_dark"));
    // The level goes on while the tip line shows, so its card must let presses through to whatever
    // lies under it.
    ui::Card(tipPanel)->GetComponent<eng::Image>()->SetRaycastTarget(false);
    tipPanel->delayHide = true;
    auto* tip = tipPanel->gameObject()->AddComponent<TipUI>();
    tip->uiBase = tipPanel;
    tip->tipLabel =
        ui::Label(w, ui::Card(tipPanel), "TipText", "", {560.0f, 80.0f}, {0.0f, 0.0f}, 32, kWhite);
    // The board gets the TipUI, not the panel, and the scene keeps no pointer to either.
    board->tipUI = tip;

    // ---- pause ----
    UIBaseSample* pausePanel = ui::MakePanel(w, panelRoot, "PausePanel", "暂停", {520.0f, 720.0f});
    MakeSoundSwitch(w, ui::Card(pausePanel), SoundSwitch::Music, {0.0f, 200.0f}, 360.0f);
    MakeSoundSwitch(w, ui::Card(pausePanel), SoundSwitch::Sound, {0.0f, 115.0f}, 360.0f);
    scene->resumeButton =
        PanelButton(w, pausePanel, "ResumeBtn", "UI/button_green", "继续游戏", {0.0f, 10.0f});
    scene->pauseRestartButton =
        PanelButton(w, pausePanel, "RestartBtn", "UI/button_orange", "重新开始", {0.0f, -100.0f});
    // Plain text only: RestartGame on the controller deals with the power, so a change of the cost
    // has to be made here, on the defeat panel and there.
    ui::Label(w, ui::Card(pausePanel), "Cost", "重新开始消耗1点体力", {460.0f, 40.0f}, {0.0f, -160.0f}, 24);
    scene->pauseLobbyButton = LobbyButton(w, pausePanel, {0.0f, -250.0f});
    scene->pausePanel = pausePanel;

    // ---- victory ----
    UIBaseSample* victory = ui::MakePanel(w, panelRoot, "VictoryPanel", "过关啦！", {560.0f, 560.0f});
    ui::Picture(w, ui::Card(victory), "TicketIcon", "Icons/ticket", {84.0f, 84.0f}, {-70.0f, 90.0f});
    center->ticketText_win =
        ui::Label(w, ui::Card(victory), "TicketsWon", "0", {200.0f, 80.0f}, {60.0f, 90.0f}, 60, kInk);
    // The scene turns this button off when it is pressed and on again at the next win, so each
    // victory offers one video.
    scene->doubleButton =
        PanelButton(w, victory, "DoubleBtn", "UI/button_orange", "看视频双倍", {0.0f, -40.0f});
    scene->nextLevelButton =
        PanelButton(w, victory, "NextBtn", "UI/button_green", "下一关", {125.0f, -160.0f});
    scene->victoryLobbyButton = LobbyButton(w, victory, {-125.0f, -160.0f});
    scene->victoryPanel = victory;

    // ---- defeat ----
    UIBaseSample* defeat = ui::MakePanel(w, panelRoot, "DefeatPanel", "", {560.0f, 500.0f});
    // The panel is made with an empty title and gets its own label, because the text depends on
    // how the level ended: a full bar keeps this wording, a time-out replaces it.
    scene->defeatTitle =
        ui::Label(w, ui::Card(defeat), "Title", "格子满了！", {500.0f, 64.0f}, {0.0f, 188.0f}, 44, kInk);
    ui::Picture(w, ui::Card(defeat), "TicketIcon", "Icons/ticket", {84.0f, 84.0f}, {-70.0f, 60.0f});
    center->ticketText_lose =
        ui::Label(w, ui::Card(defeat), "TicketsWon", "0", {200.0f, 80.0f}, {60.0f, 60.0f}, 60, kInk);
    scene->defeatRestartButton =
        PanelButton(w, defeat, "RestartBtn", "UI/button_orange", "重新开始", {125.0f, -100.0f});
    ui::Label(w, ui::Card(defeat), "Cost", "消耗1点体力", {232.0f, 40.0f}, {125.0f, -170.0f}, 24);
    scene->defeatLobbyButton = LobbyButton(w, defeat, {-125.0f, -100.0f});
    // Both need it: the board shows the panel after a full bar, and the scene shows it after a
    // time-out unless it is already up.
    board->EndUI_lose = defeat;
    scene->defeatPanel = defeat;

    // ---- slot-unlock tip ----
    UIBaseSample* unlockTip = ui::MakePanel(w, panelRoot, "UnlockTipPanel", "格子快满了", {560.0f, 440.0f});
    ui::Picture(w, ui::Card(unlockTip), "Video", "UI/slot_video", {100.0f, 100.0f}, {0.0f, 70.0f});
    ui::Label(w, ui::Card(unlockTip), "Text", "看个视频，多开一个格子吧~", {500.0f, 50.0f}, {0.0f, -10.0f},
              30);
    scene->unlockVideoButton =
        PanelButton(w, unlockTip, "VideoBtn", "UI/button_orange", "看视频解锁", {120.0f, -130.0f});
    scene->unlockCancelButton =
        PanelButton(w, unlockTip, "CancelBtn", "UI/button_gray", "取消", {-120.0f, -130.0f});
    board->rewardTipUI = unlockTip;
    scene->unlockTipPanel = unlockTip;

    // ---- tool offer ----
    UIBaseSample* offer = ui::MakePanel(w, panelRoot, "ToolOfferPanel", "道具宝箱", {560.0f, 460.0f});
    // The magnet is just the starting picture; the controller holds the image so that it can show
    // another tool.
    center->brickToolImage =
        ui::Picture(w, ui::Card(offer), "ToolImage", "Icons/magnet", {110.0f, 110.0f}, {0.0f, 70.0f});
    ui::Label(w, ui::Card(offer), "Text", "看视频领取一个随机道具", {500.0f, 50.0f}, {0.0f, -20.0f}, 30);
    scene->toolVideoButton =
        PanelButton(w, offer, "VideoBtn", "UI/button_orange", "看视频领取", {120.0f, -140.0f});
    scene->toolDeclineButton =
        PanelButton(w, offer, "DeclineBtn", "UI/button_gray", "不用了", {-120.0f, -140.0f});
    scene->toolOfferPanel = offer;

    // ---- a level that cannot be played ----
    UIBaseSample* error = ui::MakePanel(w, panelRoot, "LevelErrorPanel", "关卡无法开始", {560.0f, 420.0f});
    ui::Label(w, ui::Card(error), "Text", "关卡数据读取失败，本关不计胜负", {500.0f, 50.0f}, {0.0f, 30.0f},
              30);
    // The lobby is the one way out of this panel: no level was dealt, so there is nothing to
    // resume.
    scene->errorLobbyButton = LobbyButton(w, error, {0.0f, -110.0f});
    scene->errorPanel = error;

    // Every panel but the tip line holds the level while it shows.
    center->modalPanels = {pausePanel, victory, defeat, unlockTip, offer, error};
}

}  // namespace capy
