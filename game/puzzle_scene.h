#pragma once
// The puzzle scene (scene 3): camera, board with floor and walls, the board controller with its
// designer values, the eight slot anchors along the bottom (slots 6 and 7 locked), the level
// controller, the top bar (level, clock, stars, tickets, pause), the tool buttons, the cleared /
// total count, and the panels: pause, victory, defeat, slot-unlock tip, tool offer and the tip line.
//
// PuzzleScene is the scene's own controller: it answers the level controller's events the way a
// player expects (victory and defeat panels and their payouts, time-out ends the level, stars go
// out with the time events, a level that cannot be dealt shows its error), backs the panels'
// buttons (the lobby button leaves for scene 1 paying nothing), pauses when the application loses
// focus, and keeps the run's result for the host.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "host/run_result.h"

namespace eng {
class Button;
class GameObject;
class Text;
class World;
}  // namespace eng

namespace capy {

class BrickManager;
class GameCenter;
class UIBaseSample;

// Where the scene puts things; screen points are logical pixels, origin bottom-left, y up.
struct PuzzleLayout {
    static constexpr float kSlotBarY = 330.0f;  // screen height of the slot bar's centre
    static constexpr float kSlotPitch = 88.0f;  // screen pixels between two slots
    static constexpr float kToolBarY = 185.0f;  // tool buttons
    static constexpr float kCountY = 70.0f;     // cleared / total label
    static constexpr float kTopBarY = 1222.0f;  // level, clock, tickets, pause
    static constexpr float kStarsY = 1158.0f;
    static constexpr float kSlotPlaneY = 0.0f;  // world height of a tile standing in a slot
};

class PuzzleScene : public eng::Component {
  public:
    // ---- wired by the builder ----
    eng::Ref<GameCenter> gameCenter;
    eng::Ref<BrickManager> brickManager;
    eng::Ref<UIBaseSample> pausePanel, victoryPanel, defeatPanel, unlockTipPanel, toolOfferPanel, errorPanel;
    eng::Ref<eng::Text> levelText;    // "第3关"
    eng::Ref<eng::Text> defeatTitle;  // why the level was lost
    eng::Ref<eng::GameObject> star1, star2, star3;
    // The buttons a player (or the bot) presses, by what they do.
    eng::Ref<eng::Button> pauseButton, resumeButton, pauseRestartButton, nextLevelButton, doubleButton,
        defeatRestartButton, unlockVideoButton, unlockCancelButton, toolVideoButton, toolDeclineButton;
    eng::Ref<eng::Button> pauseLobbyButton, victoryLobbyButton, defeatLobbyButton, errorLobbyButton;

    static constexpr float kDoubledShowSeconds = 1.5f;  // the doubled reward shows this long

    // "victory", "defeat", "error" (the level cannot be dealt) or "running".
    RunResult result() const { return result_; }
    // True once the panel of the level's result has finished appearing (false while running).
    bool ResultShown() const;
    // The level (1-based) being played, or whose result stands.
    int levelPlayed() const { return levelPlayed_; }

    // Hooks the panels and buttons to the level controller and the board. Called once by the builder.
    void Wire();
    // Keeps the level label, notices a level starting again (restart, next level) and closes the
    // panels that belonged to the last one.
    void Update() override;
    // Losing focus or going to the background pauses a running level (the pause panel shows).
    void OnApplicationPause(bool paused) override;

    // ---- what the panels' buttons do ----
    void Pause();
    void Resume();
    // Restart (1 power; without power the controller offers a video). Panels close once it runs.
    void Restart();
    // The next level without the doubling video.
    void NextLevelPlain();
    // The video that pays the victory reward again: once watched, the panel shows the doubled sum
    // for kDoubledShowSeconds, then the next level deals.
    void NextLevelDouble();
    // Leaves for the lobby (scene 1). Nothing is paid for a level left unfinished; saved progress
    // (level, tickets, power) stays as it is and is saved once more.
    void GoToLobby();
    void UnlockSlotWithVideo();
    void CloseUnlockTip();
    void TakeToolWithVideo();
    void DeclineTool();

  private:
    void OnWin();
    void OnGameOver();
    void OnTimeUp();
    void OnToolOffer();
    void OnLevelError();
    void ShowDefeat(const char* why);
    // Hides the pause, tool-offer and slot-unlock panels (a result is coming up).
    void HideLevelPanels();
    // From the victory panel on to the next level (no video).
    void GoOnToNextLevel();

    RunResult result_ = RunResult::Running;
    int victories_ = 0;  // victories so far: a late doubling video belongs to the one it was asked on
    int levelPlayed_ = 1;
    int shownLevel_ = 0;
    bool declining_ = false;  // a declined pickup is being dropped again: do not offer it at once
};

// Builds scene 3 into `world` (the builder registered for it).
void BuildPuzzleScene(eng::World& world);

}  // namespace capy
