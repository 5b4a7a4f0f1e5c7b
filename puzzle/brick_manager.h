#pragma once
// BrickManager: the board controller of the puzzle. One class, implemented by concern:
//   brick_manager.cpp             start-up and level selection, restart, next level
//   brick_manager_slot_bar.cpp    the display slot bar and its free-slot count
//   brick_manager_placement.cpp   TryPlaceBrick: tap-rate window, placement rule, making room, defeat
//   brick_manager_operations.cpp  planners, the operation runner, flashing, the unlock tip, combo sound
//   brick_manager_slots.cpp       reading the slot anchors, locking and unlocking slots
//   brick_manager_dealing.cpp     the dealing routine, the layer split, the position search
//   brick_manager_bricks.cpp      the list of live tiles and clearing the board
//   brick_manager_tools.cpp       the four tools, their charges and videos, and the tool pickups
//
// The slot bar is held twice. The logical bar (currentState) is brought up to date within the tap;
// the display bar (eliminateAreaBricks, blockedPositions) says what stands where on screen and lags:
// a tile enters it when its move ends, while planned eliminations and close-up moves are written
// into it as soon as they are planned.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "puzzle/brick_config_list.h"
#include "puzzle/brick_operation.h"
#include "puzzle/eliminate_area_state.h"

namespace eng {
class Animation;
class GameObject;
}  // namespace eng

namespace capy {

class Brick;
class ItemBrick;
class BrickConfig;
struct BrickType;
class EliminatePosition;
class TipUI;
class ToolUI;
class UIBaseSample;

// The four tools, in the order their badges are refreshed.
enum class ToolKind { Magnet, Shuffle, Clear, Reverse };

class BrickManager : public eng::Component {
  public:
    // ---- timing of the slot bar operations (fixed) ----
    static constexpr float MOVE_DURATION = 0.4f;       // Move and Rearrange, and move-to-elimination delay
    static constexpr float SHIFT_DURATION = 0.4f;      // Shift
    static constexpr float ELIMINATE_DURATION = 1.0f;  // Eliminate, and the gap between two triples of a tap
    static constexpr float comboCooldown = 5.0f;       // longest gap between eliminations that keeps a combo

    // ---- slot bar ----
    std::optional<EliminateAreaState> currentState;          // the logical bar; created at start-up
    std::array<BrickRef, kSlotCount> eliminateAreaBricks{};  // the display bar
    std::array<bool, kSlotCount> blockedPositions{};         // lock flag of each slot
    std::array<eng::Ref<EliminatePosition>, kSlotCount> eliminatePositionComponents{};
    std::array<eng::Ref<eng::GameObject>, kSlotCount> eliminatePositions{};  // slot anchors, slot 0 first

    // ---- placement ----
    float clickLimitDuration = 2.0f;  // seconds: length of the tap-rate window
    float lastClickResetTime = 0.0f;  // game time the current window started
    int clickCount = 0;               // taps accepted in the current window
    eng::Ref<TipUI> tipUI;
    eng::Ref<UIBaseSample> EndUI_lose;  // the defeat panel

    // ---- operations ----
    std::deque<BrickOperation> operationQueue;     // planned, not yet started; strictly first in, first out
    std::vector<BrickOperation> activeOperations;  // started, planned end not yet passed
    bool isProcessingOperations = false;           // the runner is running
    float currentOperationTime = 0.0f;             // the runner's clock at its last step, seconds
    eng::Ref<UIBaseSample> rewardTipUI;            // the slot-unlock tip panel
    float lastTipTime = -999.0f;                   // game time the unlock tip last showed; negative: never
    float itemDropInterval = 30.0f;                // seconds between two showings of the unlock tip
    float lastEliminateTime = 0.0f;                // game time of the last combo sound
    int comboCount = 1;                            // 1 to 8

    // ---- slots ----
    int nextUnlockPosition = 6;  // the slot the next watched video opens

    // ---- levels ----
    BrickConfigList brickConfigs;              // entry 0 is level 1
    std::shared_ptr<BrickConfig> brickConfig;  // the level being played
    int currentLevel = 0;                      // index into brickConfigs
    eng::EventList<> OnCurrentLevelChange;     // fired whenever currentLevel is set
    // Where the player's level is stored (levels count from 1): these functions when set (tests),
    // else the save data (DataManager) when it exists, else the board's own storedLevel.
    struct LevelStore {
        std::function<int()> GetCurrentLevel;
        std::function<void(int)> SetCurrentLevel;  // stores, fires its level event and saves
        std::function<void()> SaveData;
    };
    LevelStore levelStore;
    int storedLevel = 1;

    // ---- dealing ----
    glm::vec2 spawnAreaSize{10.0f, 6.0f};          // width along world x, depth along world z
    glm::vec3 spawnAreaCenter{0.0f};               // relative to the board's own world position
    float spawnHeight = 0.0f;                      // editor drawing only
    glm::vec4 gizmoColor{0.0f, 1.0f, 0.0f, 0.3f};  // editor drawing only
    eng::AnimationCurve spawnSpeedCurve{
        {0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    float totalSpawnDuration = 3.0f;           // s to deal the whole level at speed factor 1
    eng::Ref<eng::Animation> dealerAnimation;  // the dealer machine, may be absent
    int layerCount = 3;
    float baseHeight = 0.0f;         // height of the lowest layer above the rectangle
    float layerHeightOffset = 2.0f;  // height added per layer
    float heightRandomness = 0.2f;   // up or down
    std::vector<float> layerBrickPercentages{0.5f, 0.3f, 0.2f};  // fractions, lowest layer first
    float layerDelay = 1.0f;                                     // s between two layers
    float minBrickDistance = 2.0f;                 // wanted horizontal distance within one layer
    int maxPositionAttempts = 10;                  // candidates per tile
    std::vector<glm::vec3> currentLayerPositions;  // positions dealt so far in the current layer
    float nextDropTime = 0.0f;                     // game time of the next tool pickup

    // ---- tools ----
    static constexpr int kMaxToolCount = 2;  // charges of one tool are clamped to 0..2
    int initialMagnetCount = 0;              // charges at board start-up, before clamping
    int initialShuffleCount = 0;
    int initialClearCount = 0;
    int initialReverseCount = 0;
    eng::Ref<ToolUI> magnetUI;  // the four counter badges
    eng::Ref<ToolUI> shuffleUI;
    eng::Ref<ToolUI> clearUI;
    eng::Ref<ToolUI> reverseUI;
    eng::TemplateBuilder itemBrickTemplate;  // the tool pickup; carries an ItemBrick
    float itemDropHeight = 10.0f;            // units above the dealing rectangle (pickups, cleared tiles)
    // Local scale a cleared tile gets back when it is dropped onto the board: the tile template's own.
    glm::vec3 dropBrickScale{1.0f, 1.0f, 1.0f};
    bool isProcessingElimination = false;  // a shuffle or a clear is animating

    // Charges, each clamped to 0..kMaxToolCount on every assignment.
    int magnetCount() const { return _magnetCount; }
    void SetMagnetCount(int value);
    int shuffleCount() const { return _shuffleCount; }
    void SetShuffleCount(int value);
    int clearCount() const { return _clearCount; }
    void SetClearCount(int value);
    int reverseCount() const { return _reverseCount; }
    void SetReverseCount(int value);
    int ToolCount(ToolKind kind) const;
    void SetToolCount(ToolKind kind, int value);
    // Board start-up: each charge from its initial value (clamped) plus the charges banked in the
    // store for it (tool_charge_bank.h), then the badges.
    void InitializeToolCounts();
    // Shows the four charges on their badges (magnet, shuffle, clear, reverse).
    void UpdateToolUI();

    // The tool buttons. With no charge each asks for a rewarded video instead; a finished video
    // gives one charge, uses the tool at once and shows the tool's "...道具已使用~" tip.
    void UseMagnet();
    void UseShuffleTool();
    void UseClearTool();
    void UseReverse();
    // The magnet's pull: the one or two loose tiles that complete a triple with slot 0's tile go
    // into the bar. False (with a tip or a log line) when it cannot.
    bool CanUseMagnet();
    // True when `brick` stands in one of the eight display slots.
    bool IsInEliminateArea(const Brick* brick) const;
    // Whether tool `toolIndex` (1..4) is unlocked on the current level; false for other indices.
    bool UnlockTool(int toolIndex) const;

    // ---- tool pickups ----
    static constexpr int kMaxPickupsOnBoard = 3;     // no drop while this many lie on the board
    static constexpr float kPickupClearance = 1.2f;  // units from any tile or pickup: nothing below it
    // Drops a pickup every itemDropInterval seconds of running level time from the third level on;
    // none while the level is paused, held by a panel, or over.
    void Update() override;
    // A pickup was tapped: the level controller offers its tool.
    void OnItemBrickClicked(ItemBrick* item);
    // Grants a random tool charge for a collected pickup and removes it.
    void GetTool(ItemBrick* item);
    // The tool a pickup grants on zero-based `level`, drawn uniformly from the level's pool;
    // nullopt below the third level, where pickups grant nothing.
    static std::optional<ToolKind> DrawPickupTool(int level, eng::RandomSource& random);
    // Puts a declined pickup back into play: removes it and drops a new one at once.
    void ReSetItemBrick(ItemBrick* item);
    // Drops one pickup onto the board where no tile or pickup lies below it; offers its tool at once
    // when the slot bar holds a tile. Nullptr (logged) when kMaxPickupsOnBoard already lie there or
    // no free spot was found.
    ItemBrick* DropItemBrick();
    // A point at itemDropHeight above the dealing rectangle at least kPickupClearance (horizontally)
    // from every tile in play and every pickup; nullopt when none of the tries finds one.
    std::optional<glm::vec3> FindPickupDropPosition();
    // Shuffle animation: lift the tiles 5 units, pause, then move tile i to positions[i].
    eng::Routine ShuffleBricksRoutine(std::vector<BrickRef> bricks, std::vector<glm::vec3> positions);
    // Clear's drop: the taken tiles back into play, one every 0.1 s, from itemDropHeight.
    eng::Routine DropBricksRoutine(std::vector<BrickRef> bricks);

    // ---- live tiles ----
    eng::Ref<eng::GameObject> bricksParent;  // parent of every dealt tile
    std::vector<BrickRef> allBricks;         // dealt and not yet eliminated

    // Board start-up: the empty logical bar, the slots' lock flags, then the level to play. Runs
    // once; a deal asked for before it (a level controller that became active first) runs it early.
    void Start() override;

    // ---- levels ----
    // Deals the current level (the level flow calls it when a level begins).
    void StartGame();
    // Clears the board and deals the current level again, with fresh click and operation timing.
    void RestartGame();
    // As RestartGame, for the level LoadNextLevel chose.
    void NextLevel();
    // Advances to the next level asset (the last one repeats) and stores the player's level.
    void LoadNextLevel();
    // totalBricks of the level being played, 0 without one.
    int GetTotalBricksCount() const;
    // Tiles of the level the last deal has not placed (yet): all of them when it starts, 0 once it
    // has dealt every one or the board has been cleared. They are neither live nor cleared.
    int UndealtBricksCount() const { return undealt_; }
    // Why the current level cannot be dealt, naming its file: no level assets, a file that could not
    // be read, a tile type without its template, or no tiles at all. Empty when it can be dealt.
    // Runs the board's start-up first if it has not run yet (it picks the level), as StartGame does.
    std::string LevelProblem();

    // ---- dealing ----
    // The whole deal: tile list, order, layers, then the dealer animation's end.
    eng::Routine SpawnBricksRoutine();
    // Deals `sorted` layer by layer, one tile per step, at the pace of spawnSpeedCurve.
    // `config` keeps the entries of `sorted` alive for the length of the deal.
    eng::Routine SpawnBricksInLayers(std::shared_ptr<const BrickConfig> config,
                                     std::vector<const BrickType*> sorted, int actualCount);
    // Tiles per layer for `actualCount` tiles (see layerBrickPercentages); layerCount entries.
    std::vector<int> SplitIntoLayers(int actualCount) const;
    // `list` ordered by spawnWeight, equal weights in a fresh random order.
    static void SortBySpawnWeight(std::vector<const BrickType*>& list, eng::RandomSource& random);
    // A point of the dealing rectangle at height `h` far from currentLayerPositions (horizontally).
    glm::vec3 FindValidSpawnPosition(float h);
    // True while a deal started by StartGame, RestartGame or NextLevel is running.
    bool IsDealing() const;

    // ---- slots ----
    // Locks or unlocks one slot (0..7) in both bars and on its component.
    void SetPositionBlocked(int position, bool blocked);
    // Asks for a rewarded video; once watched, slot nextUnlockPosition opens.
    void UnlockPosition();

    // ---- slot bar ----
    // Free display slots: open and empty (a destroyed tile counts as empty). 0 to 8.
    int GetAvailablePositionsCount() const;

    // ---- placement ----
    // True while a panel in front of the board holds the level (GameCenter::IsModalOpen): presses
    // on tiles, pickups and locked slots are then ignored.
    bool PressesHeld() const;
    // Takes the tapped tile into the bar; false when refused (too fast, no room, or defeat).
    bool TryPlaceBrick(Brick* clickedBrick);
    // Slot right after the last tile of the same type, else the first free slot; -1 when none.
    int FindPlacementPosition(const Brick* brick, const EliminateAreaState& state) const;
    // True when `state` holds at least three tiles of newBrick's type.
    bool CanEliminateAfterPlacement(const Brick* newBrick, const EliminateAreaState& state) const;
    // Shows a short hint, unless one is already on screen.
    void Tip(const std::string& tip);

    // ---- operations ----
    // Plans the shifts and the move of a tapped tile into `targetPosition` (a slot) and applies them
    // to `state`, the caller's working copy of the logical bar.
    void CreateMoveOperationsWithShift(Brick* brick, int targetPosition, EliminateAreaState& state);
    // Plans the eliminations and the close-up of the same tap; updates the display bar for them now.
    void CreateOperations(Brick* brick, int targetPosition, const std::vector<Elimination>& eliminations,
                          const std::vector<RearrangeMove>& rearrangements);
    // The runner: starts queued operations in order as the runner's clock reaches them.
    eng::Routine ProcessOperationsRoutine();
    // Plays one operation over its duration (game time).
    eng::Routine ExecuteOperation(BrickOperation operation);
    // True while the runner or any operation still plays. An operation keeps its own time from
    // when it really started, so it can outlast the runner, which goes by planned ends.
    bool SlotBarBusy() const;
    // Flashes the one free slot (and offers the unlock tip) when exactly one is left.
    void UpdatePositionStates();
    // Shows the slot-unlock tip, at most once per itemDropInterval seconds.
    void ShowRewardTipUI();
    // Advances the combo (1 to 8, reset after comboCooldown) and plays "Combo{n}".
    void PlayEliminateAudio();
    // Forgets what a runner stopped from outside (restart, next level) left behind, so the next tap
    // starts a fresh runner: active operations were cut off and go; queued or cut-off operations of
    // tiles that still exist are queued again to replay from where their tiles stand.
    void ResetOperationState();

    // ---- slots ----
    // Reads the slot components of the anchors and their lock flags into both bars.
    void InitializeEliminatePositions();

    // ---- live tiles ----
    void AddBrickToList(Brick* brick);
    void RemoveBrickFromList(Brick* brick);
    // The live tiles, in dealing order.
    std::vector<Brick*> GetAllActiveBricks() const;
    // Empties the tile list, stops the board's routines and destroys every tile under bricksParent.
    void ClearAllBricks();

  private:
    bool startedUp_ = false;  // Start has run (or StartGame ran it early)
    // Empties every display slot that shows `brick`.
    void ClearFromDisplay(const Brick* brick);
    // Largest planned end over activeOperations (runner's clock), 0 when none is active.
    float PlanningStartTime() const;
    // The world position of a slot's anchor; `fallback` when the anchor is missing.
    glm::vec3 AnchorPosition(int slot, const glm::vec3& fallback) const;
    // Shifts that make room at `target` in `state`, nearest the start first (display lock flags).
    std::vector<RearrangeMove> RecordShifts(int target, const EliminateAreaState& state) const;
    // True when putting a tile at `target` after `shifts` would push a tile off the bar.
    bool ShiftLosesTile(int target, const std::vector<RearrangeMove>& shifts,
                        const EliminateAreaState& state) const;
    // GameOver of the level controller, then the defeat panel.
    void DeclareDefeat();
    // Eight lines "  [i] 封锁/空/code" for a bar.
    static void AppendBarLines(std::string& text, const EliminateAreaState::BrickArray& bricks,
                               const EliminateAreaState::BlockedArray& blocked);
    // The runner was marked running but its routine is gone (its owner's routines were stopped).
    bool RunnerWasStopped() const;

    // Level selection at start-up from the stored level.
    void SelectStoredLevel();
    int ReadStoredLevel() const;
    void StoreLevel(int level);
    void SaveProgress();
    // Stops the running deal (if any) and starts a new one.
    void BeginDeal();

    // Tools.
    ToolUI* ToolBadge(ToolKind kind) const;
    // Asks for a rewarded video that gives `kind` one charge and uses it.
    void RequestToolVideo(ToolKind kind);
    void UseTool(ToolKind kind);
    // The loose tiles (not in the display bar) that are clickable and not moving, in dealing order.
    std::vector<Brick*> LooseInteractableBricks() const;
    // Takes every tile out of the open slots of both bars and drops them; false when there was none.
    bool ClearSlotBar();
    // The clear waits for the slot bar's moves to end, so it takes the tiles where they stand.
    eng::Routine ClearWhenBarSettles();
    // A restart or next level stopped a shuffle or clear mid-way: forget its running flag and moving
    // marks so both tools work on the new deal.
    void EndInterruptedToolRoutine();
    // Takes a collected or declined pickup off the list of those on the board.
    void ForgetPickup(const ItemBrick* item);

    int _magnetCount = 0;
    int _shuffleCount = 0;
    int _clearCount = 0;
    int _reverseCount = 0;
    std::vector<eng::Ref<ItemBrick>> pickups_;  // dropped and not yet collected or declined
    eng::RoutineHandle toolRoutine_;            // the shuffle, the clear's wait, or the drop
    std::vector<BrickRef> toolRoutineBricks_;   // the tiles it marks as moving

    // True once `brick`'s elimination has been planned: from then on it counts as gone from the bar.
    bool IsEliminationPlanned(const Brick* brick) const;

    std::vector<BrickRef> plannedEliminations_;  // tiles of planned triples, until they are destroyed
    int nextTriple_ = 0;                         // numbers the planned triples
    int playingOperations_ = 0;                  // ExecuteOperation routines still running
    eng::RoutineHandle runner_;
    eng::RoutineHandle deal_;
    eng::RoutineHandle dealLayers_;
    int undealt_ = 0;          // see UndealtBricksCount
    double runnerZero_ = 0.0;  // game time the runner started
};

}  // namespace capy
