#pragma once
// GameCenter: the level controller of the puzzle scene, reached through Instance(). It plays the
// level music, runs the count-down clock and its three time events (half, a quarter and none of the
// time left), shows cleared / total tiles, detects victory once no tile is left, and offers the
// operations behind the scene's buttons: pause, resume, restart (1 power), next level (with a video
// that pays the victory reward again), the ticket rewards and the tool-pickup offer. The board
// tells it of defeat through GameOver.
//
// The clock and the count are refreshed every frame, so their texts are written into fixed
// character buffers from cached two-digit strings instead of being formatted.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace eng {
class Animation;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace capy {

class BrickManager;
class ItemBrick;
class UIBaseSample;

class GameCenter : public eng::Component {
  public:
    static constexpr float kDefaultGameDuration = 600.0f;  // seconds
    static constexpr float kVictoryDelay = 4.0f;           // seconds before the first victory check
    static constexpr int kRestartPowerCost = 1;
    static constexpr int kVideoPowerReward = 4;
    static constexpr const char* kLevelMusic = "游戏内bgm";
    static constexpr float kLevelMusicVolume = 0.8f;

    // ---- 游戏设置 ----
    float gameDuration = kDefaultGameDuration;  // seconds allowed for a level
    eng::Ref<BrickManager> brickManager;        // the board of the scene

    // ---- UI引用 ----
    eng::Ref<eng::Text> timerText;        // time left, "mm:ss"
    eng::Ref<eng::Text> brickCountText;   // cleared / total tiles, "12/45"
    eng::Ref<eng::Text> ticketText;       // running ticket count (the tiles cleared)
    eng::Ref<eng::Text> ticketText_win;   // tickets won, on the victory panel
    eng::Ref<eng::Text> ticketText_lose;  // tickets won, on the defeat panel
    eng::Ref<eng::Image> brickToolImage;  // picture of the tool a pickup offers

    // ---- 时间节点动画 ----
    eng::Ref<eng::Animation> fiftyPercentAnimation;
    eng::Ref<eng::Animation> twentyFivePercentAnimation;
    eng::Ref<eng::Animation> zeroPercentAnimation;

    eng::Ref<eng::GameObject> star1, star2, star3;  // shown whenever a level starts

    // Panels that hold the level while they show (tool offer, slot offer, pause, results): the clock
    // stands still and presses do not reach the board. A confirmation dialog always holds it.
    std::vector<eng::Ref<UIBaseSample>> modalPanels;

    // ---- level state ----
    float currentTime = 0.0f;  // seconds left
    bool isGameRunning = false;
    bool hasFiftyPercentTriggered = false;
    bool hasTwentyFivePercentTriggered = false;
    bool hasZeroPercentTriggered = false;

    // Entry n is n with two digits, "00" to "59".
    static const std::array<std::string_view, 60> digitStrings;
    std::array<char, 5> timerBuffer{};        // "mm:ss"; entry 2 is ':' once the scene started
    std::array<char, 10> brickCountBuffer{};  // the count text while both numbers are below 100
    int ticketBuffer = 0;                     // tiles cleared while a level runs; then the reward granted

    eng::EventList<> onGameOver;
    eng::EventList<> onGameWin;
    eng::EventList<> onFiftyPercentTimeReached;
    eng::EventList<> onTwentyFivePercentTimeReached;
    eng::EventList<> onZeroPercentTimeReached;

    eng::EventList<> onLevelError;  // the level cannot be dealt: nothing runs, pays or advances
    std::string levelError;         // why (naming the level's file); empty while the level can be played

    // ---- tool pickups ----
    eng::EventList<> onItemBrickClick;     // the scene opens the tool offer
    eng::Ref<ItemBrick> currentItemBrick;  // the pickup whose tool is on offer

    // The live level controller, or nullptr.
    static GameCenter* Instance();

    // Takes Instance (a second controller destroys its own object), plays the level music, resets
    // the level and starts it.
    void Start() override;
    // The clock, the time events, the count and the victory check, while the level runs.
    void Update() override;
    void OnDestroy() override;

    // Starts the clock and has the board deal the current level.
    void StartGame();
    // Stops the level clock and fires onGameOver (victory and defeat).
    void GameOver();
    // Shows the pause native advert, then stops the clock.
    void PauseGame();
    // Runs the clock again.
    void ResumeGame();
    // Shows the result native advert.
    void ShowResult();
    // Pays 1 power and deals the level again; without the power, offers a video worth 4 power that
    // restarts the level for free.
    void RestartGame();
    // Deals the level the victory reward chose, and offers a video that pays that reward again.
    void NextLevel();
    // NextLevel without the video.
    void StartNextLevel();
    // The victory panel's doubling: a video that pays the victory reward again. Once it has been
    // watched the panel shows the doubled sum and `shown` runs; the level does not move on by itself.
    void DoubleVictoryReward(std::function<void()> shown);
    // Victory panel: advances the level and grants 800 / 600 / 400 tickets by the time left
    // (>= 50 %, >= 25 %, below). Once per victory.
    void UpdateTicketDisplay_win();
    // Defeat panel: grants one ticket per tile cleared. Once per defeat.
    void UpdateTicketDisplay_lose();

    // Remembers the pickup and fires onItemBrickClick.
    void ShowGetToolUI(ItemBrick* itemBrick);
    // Declines the offer: the board puts the remembered pickup back into play.
    void ReSetItemBrick();
    // Asks for a rewarded video; once watched, the board grants the remembered pickup's tool.
    void GetTool();
    // Shows `sprite` as the offered tool's picture (nothing without brickToolImage).
    void UpdateBrickToolImage(std::shared_ptr<eng::Sprite> sprite);
    // Plays a sound effect at volume 1 through the audio service, if there is one.
    void PlayEffect(const std::string& effectName);

    // True while one of modalPanels or a confirmation dialog shows.
    bool IsModalOpen() const;

    float GetCurrentTime() const { return currentTime; }
    float GetGameDuration() const { return gameDuration; }
    bool IsGameRunning() const { return isGameRunning; }
    // Time left in percent of gameDuration: 100 at the start, 0 at time-out.
    float GetTimePercentage() const;

    // Tickets of a victory with `percentLeft` percent of the time left: 800, 600 or 400.
    static int VictoryTickets(float percentLeft);

  private:
    // Clears the time events, sets the clock to gameDuration and shows the stars.
    void ResetLevel();
    // Has the board deal its level with `deal` (start, restart or next level) and shows its count
    // from 0. A level that cannot be dealt stops the clock and fires onLevelError instead: false.
    bool DealLevel(void (BrickManager::*deal)());
    // False (after onLevelError) when the board's level cannot be dealt, before anything is paid.
    bool LevelCanBeDealt();
    // "cleared/total" on brickCountText, from `buffer` while both are below 100.
    void ShowCount(std::array<char, 10>& buffer, int cleared, int total);
    void UpdateTimerText();
    void CheckTimeEvents();
    void UpdateBrickCountAndCheckVictory();
    // Tiles dealt and not yet eliminated, counted without building a list.
    int LiveBrickCount() const;
    // Plays a time-event animation and hides its first child once the clip has played.
    void PlayTimeAnimation(eng::Animation* animation);
    eng::Routine HideAfterClip(eng::Ref<eng::Animation> animation, float seconds);

    bool rewardGranted_ = false;  // the result of the current level has paid out
    bool warnedNoTicketText_ = false;
    bool warnedNoCountText_ = false;
};

}  // namespace capy
