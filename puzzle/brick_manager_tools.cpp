// BrickManager: the four tools (magnet, shuffle, clear, reverse), their charges and videos, and the
// tool pickups.
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/brick_physics.h"
#include "puzzle/game_center.h"
#include "puzzle/item_brick.h"
#include "puzzle/tool_charge_bank.h"
#include "puzzle/tool_ui.h"
#include "puzzle/tool_unlock.h"

namespace capy {

namespace {

constexpr float kShuffleLift = 5.0f;          // units straight up
// A full shuffle lasts about 0.5 + 0.2 + 0.5 = 1.2 s, and isProcessingElimination turns away
// another shuffle or clear for that long.
constexpr float kShuffleStepDuration = 0.5f;  // s, the rise and the move each
constexpr float kShufflePause = 0.2f;         // s between rise and move
constexpr float kDropInterval = 0.1f;         // s between two cleared tiles

const char* UsedTip(ToolKind kind) {
    switch (kind) {
        case ToolKind::Magnet:
            return "磁铁道具已使用~";
        case ToolKind::Shuffle:
            return "洗牌道具已使用~";
        case ToolKind::Clear:
            return "清除道具已使用~";
        case ToolKind::Reverse:
            return "翻转道具已使用~";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new tool is left out.
    return "";
}

const char* GainedLog(ToolKind kind) {
    switch (kind) {
        case ToolKind::Magnet:
            return "获得磁铁道具";
        case ToolKind::Shuffle:
            return "获得洗牌道具";
        case ToolKind::Clear:
            return "获得清除道具";
        case ToolKind::Reverse:
            return "获得翻转道具";
    }
    return "";
}

// The four setters all pass through here, so callers can add or subtract one without checking the
// limits; a charge gained at kMaxToolCount is lost.
int ClampCharge(int value) {
    return std::clamp(value, 0, BrickManager::kMaxToolCount);
}

// Tools a pickup can grant on a level: none below the third, then one more per level up to all four.
int PickupPoolSize(int level) {
    // Levels count from zero: level 1 gives 0, level 2 gives 1, level 3 gives 2, and level 5 and
    // above give 4.
    return level < 2 ? 0 : std::min(level - 1, 4);
}

}  // namespace

// ---- charges ----

void BrickManager::SetMagnetCount(int value) {
    _magnetCount = ClampCharge(value);
}
void BrickManager::SetShuffleCount(int value) {
    _shuffleCount = ClampCharge(value);
}
void BrickManager::SetClearCount(int value) {
    _clearCount = ClampCharge(value);
}
void BrickManager::SetReverseCount(int value) {
    _reverseCount = ClampCharge(value);
}

int BrickManager::ToolCount(ToolKind kind) const {
    switch (kind) {
        case ToolKind::Magnet:
            return magnetCount();
        case ToolKind::Shuffle:
            return shuffleCount();
        case ToolKind::Clear:
            return clearCount();
        case ToolKind::Reverse:
            return reverseCount();
    }
    return 0;
}

void BrickManager::SetToolCount(ToolKind kind, int value) {
    switch (kind) {
        case ToolKind::Magnet:
            SetMagnetCount(value);
            break;
        case ToolKind::Shuffle:
            SetShuffleCount(value);
            break;
        case ToolKind::Clear:
            SetClearCount(value);
            break;
        case ToolKind::Reverse:
            SetReverseCount(value);
            break;
    }
}

// The result can be null, when the badge reference is empty or the kind is unknown, so callers
// test it before use.
ToolUI* BrickManager::ToolBadge(ToolKind kind) const {
    switch (kind) {
        case ToolKind::Magnet:
            return magnetUI.get();
        case ToolKind::Shuffle:
            return shuffleUI.get();
        case ToolKind::Clear:
            return clearUI.get();
        case ToolKind::Reverse:
            return reverseUI.get();
    }
    return nullptr;
}

// The start values overwrite the counts, so the banked charges must be taken after them, and the
// badges are refreshed last to show the final numbers.
void BrickManager::InitializeToolCounts() {
    SetMagnetCount(initialMagnetCount);
    SetShuffleCount(initialShuffleCount);
    SetClearCount(initialClearCount);
    SetReverseCount(initialReverseCount);
    TakeBankedToolCharges(*this);
    UpdateToolUI();
}

void BrickManager::UpdateToolUI() {
    for (ToolKind kind : {ToolKind::Magnet, ToolKind::Shuffle, ToolKind::Clear, ToolKind::Reverse}) {
        if (ToolUI* badge = ToolBadge(kind)) badge->UpdateUI(ToolCount(kind));
    }
}

// Only answers whether a tool is unlocked; it changes nothing. Tool indices start at 1, so index 1
// reads entry 0. The comparison is strict: an entry of 3 first passes at currentLevel 4.
bool BrickManager::UnlockTool(int toolIndex) const {
    if (toolIndex < 1 || toolIndex > static_cast<int>(kToolUnlockLevels.size())) return false;
    return currentLevel > kToolUnlockLevels[static_cast<size_t>(toolIndex - 1)];
}

bool BrickManager::IsInEliminateArea(const Brick* brick) const {
    // An empty slot also yields null, so without this test a null brick would match the first
    // empty slot and count as standing in the bar.
    if (!brick) return false;
    return std::any_of(eliminateAreaBricks.begin(), eliminateAreaBricks.end(),
                       [brick](const BrickRef& shown) { return shown.get() == brick; });
}

// The result is a snapshot of raw pointers, good for use at once. Work that spans frames must hold
// BrickRefs instead, as UseShuffleTool does before it starts its routine.
std::vector<Brick*> BrickManager::LooseInteractableBricks() const {
    std::vector<Brick*> loose = GetAllActiveBricks();
    std::erase_if(loose, [this](const Brick* b) { return IsInEliminateArea(b) || !b->IsInteractable(); });
    return loose;
}

// ---- the empty tool's video ----

void BrickManager::RequestToolVideo(ToolKind kind) {
    ORN::ADFrame::ADMgr* ads = ORN::ADFrame::ADMgr::Instance();
    if (!ads) return;
    // The callback may run much later, so it holds a reference it can test rather than the bare
    // this pointer.
    eng::Ref<BrickManager> self(this);
    ads->ShowReward([self, kind] {
        BrickManager* board = self.get();
        if (!board) return;  // the board went with its scene while the video played
        // The charge has to be granted before UseTool runs: with a count of zero the tool would
        // ask for another video instead of working.
        board->SetToolCount(kind, board->ToolCount(kind) + 1);
        board->UpdateToolUI();
        board->UseTool(kind);
        board->Tip(UsedTip(kind));
    });
}

void BrickManager::UseTool(ToolKind kind) {
    switch (kind) {
        case ToolKind::Magnet:
            UseMagnet();
            break;
        case ToolKind::Shuffle:
            UseShuffleTool();
            break;
        case ToolKind::Clear:
            UseClearTool();
            break;
        case ToolKind::Reverse:
            UseReverse();
            break;
    }
}

// ---- magnet ----

void BrickManager::UseMagnet() {
    if (magnetCount() <= 0) {
        RequestToolVideo(ToolKind::Magnet);
        return;
    }
    // Despite its name this call also sends the tiles to the bar, so true means they are on their
    // way and the charge is due.
    if (!CanUseMagnet()) return;
    SetMagnetCount(magnetCount() - 1);
    UpdateToolUI();
}

// Completes a set of three for the tile in the first slot, fetching the missing ones from the
// board. It first checks the free slots and then gathers all the tiles needed, so a lack of either
// returns false before any tile has moved.
bool BrickManager::CanUseMagnet() {
    const Brick* first = eliminateAreaBricks[0].get();
    if (!first) {
        Tip("请先放入砖块~");
        return false;
    }
    const std::string type = first->index;
    eng::Log::Info("寻找与砖块 " + type + " 相同的砖块");

    const Brick* second = eliminateAreaBricks[1].get();
    // Only the second slot is compared: a bar starting A, A needs one more tile, while A, B or a
    // lone A needs two.
    const int needed = (second && second->index == type) ? 1 : 2;
    const int available = GetAvailablePositionsCount();
    eng::Log::Info("需要吸引 " + std::to_string(needed) +
                   " 个砖块，当前可用空位: " + std::to_string(available));
    if (available < needed) {
        Tip("可用空位不足，无法使用磁铁~");
        return false;
    }

    std::vector<Brick*> found;
    if (eng::GameObject* parent = bricksParent.get()) {
        for (Brick* b : parent->GetComponentsInChildren<Brick>()) {
            if (b->index != type || IsInEliminateArea(b)) continue;
            // Tiles that are already travelling or animating are passed over, since another action
            // has hold of them.
            if (!b->isClickable || b->isMoving || b->IsAnimationPlaying()) continue;
            found.push_back(b);
            // The search ends at the number needed, so the first matches in child order are the
            // ones taken.
            if (static_cast<int>(found.size()) == needed) break;
        }
    }
    if (static_cast<int>(found.size()) < needed) {
        eng::Log::Info("场上没有足够的相同类型砖块，只找到 " + std::to_string(found.size()) + " 个，需要 " +
                       std::to_string(needed) + " 个");
        return false;
    }
    for (Brick* b : found) {
        if (!TryPlaceBrick(b)) {
            eng::Log::Info("放置砖块 " + b->index + " 失败");
            return false;
        }
        // Interaction is switched off only after TryPlaceBrick has accepted the tile, so a refused
        // one is not locked here.
        b->DisableInteraction();
        b->PlayAnimation();
    }
    return true;
}

// ---- shuffle ----

void BrickManager::UseShuffleTool() {
    if (shuffleCount() <= 0) {
        RequestToolVideo(ToolKind::Shuffle);
        return;
    }
    // A flag left by a stopped routine is cleared first; if it is still up after that, a shuffle
    // or clear really is running.
    EndInterruptedToolRoutine();
    if (isProcessingElimination) return;
    SetShuffleCount(shuffleCount() - 1);
    UpdateToolUI();

    const std::vector<Brick*> loose = LooseInteractableBricks();
    if (loose.size() < 2) {
        Tip("没有砖块可以打乱~");
        return;
    }
    std::vector<BrickRef> bricks;
    std::vector<glm::vec3> positions;
    bricks.reserve(loose.size());
    positions.reserve(loose.size());
    for (Brick* b : loose) {
        bricks.emplace_back(b);
        positions.push_back(b->transform().position());
    }
    eng::RandomSource& random = world().random();
    // Fisher-Yates shuffle of the positions; the tiles keep their order, and tile i later moves to
    // position i. It relies on the upper bound of Range being exclusive. With three tiles, index 2
    // swaps with one of 0 to 2, then index 1 with 0 or 1. A tile may draw its own place again.
    for (int k = static_cast<int>(positions.size()); k >= 2; --k) {
        const int j = random.Range(0, k);
        std::swap(positions[static_cast<size_t>(k - 1)], positions[static_cast<size_t>(j)]);
    }
    toolRoutine_ = StartCoroutine(ShuffleBricksRoutine(std::move(bricks), std::move(positions)));
}

// Lifts all tiles together, pauses, then moves each to its new position. The two vectors match by
// index. Tiles may be destroyed during any wait, so each reference is tested again on every pass,
// and a dead tile's entries are simply left unused.
eng::Routine BrickManager::ShuffleBricksRoutine(std::vector<BrickRef> bricks,
                                                std::vector<glm::vec3> positions) {
    isProcessingElimination = true;
    // Kept so that EndInterruptedToolRoutine can release the moving state of these tiles if the
    // routine is stopped halfway.
    toolRoutineBricks_ = bricks;
    eng::Log::Info("=== 开始洗牌操作 ===\n打乱 " + std::to_string(bricks.size()) + " 个砖块");
    std::vector<glm::vec3> start(bricks.size());
    std::vector<glm::vec3> lifted(bricks.size());
    for (size_t i = 0; i < bricks.size(); ++i) {
        Brick* b = bricks[i].get();
        if (!b) continue;
        b->SetMovingState(true);
        start[i] = b->transform().position();
        lifted[i] = start[i] + glm::vec3(0.0f, kShuffleLift, 0.0f);
    }

    // Tile positions are written every frame; the bodies stay dynamic, so the tile physics lets the
    // tiles settle from their new places once the animation ends.
    auto moveAll = [&bricks](const std::vector<glm::vec3>& from, const std::vector<glm::vec3>& to, float t) {
        for (size_t i = 0; i < bricks.size(); ++i) {
            if (Brick* b = bricks[i].get()) b->transform().SetPosition(glm::mix(from[i], to[i], t));
        }
    };
    float elapsed = 0.0f;
    while (elapsed < kShuffleStepDuration) {
        // Time advances before the move, and the fraction is clamped, so the last pass lands
        // exactly on the target. With frames of 0.2 s the fractions are 0.4, 0.8 and then 1.2 cut
        // to 1.
        elapsed += eng::Time::deltaTime();
        moveAll(start, lifted, std::clamp(elapsed / kShuffleStepDuration, 0.0f, 1.0f));
        co_await eng::NextFrame();
    }
    co_await eng::WaitSeconds(kShufflePause);
    elapsed = 0.0f;
    while (elapsed < kShuffleStepDuration) {
        elapsed += eng::Time::deltaTime();
        moveAll(lifted, positions, std::clamp(elapsed / kShuffleStepDuration, 0.0f, 1.0f));
        co_await eng::NextFrame();
    }
    for (size_t i = 0; i < bricks.size(); ++i) {
        if (Brick* b = bricks[i].get()) {
            b->transform().SetPosition(positions[i]);
            b->SetMovingState(false);
        }
    }
    eng::Log::Info("=== 洗牌操作完成 ===");
    toolRoutineBricks_.clear();
    isProcessingElimination = false;
}

// ---- clear ----

bool BrickManager::SlotBarBusy() const {
    // An operation's routine keeps its own time and may still be landing a tile after the runner,
    // which goes by planned ends, has finished.
    return (isProcessingOperations && !RunnerWasStopped()) || playingOperations_ > 0;
}

// No charge is spent here: ClearSlotBar takes it, and only once it has found a tile to clear.
void BrickManager::UseClearTool() {
    if (clearCount() <= 0) {
        RequestToolVideo(ToolKind::Clear);
        return;
    }
    EndInterruptedToolRoutine();
    if (isProcessingElimination) return;
    if (SlotBarBusy()) {
        // Tiles in flight would land in the bar after it was emptied, and the two bars would part;
        // the clear runs once the bar has come to rest.
        isProcessingElimination = true;
        // The flag is already up before this routine starts, so further shuffle and clear presses
        // are refused during the wait.
        toolRoutine_ = StartCoroutine(ClearWhenBarSettles());
        return;
    }
    ClearSlotBar();
}

eng::Routine BrickManager::ClearWhenBarSettles() {
    while (SlotBarBusy()) co_await eng::NextFrame();
    // Lowered before the clear because ClearSlotBar may find nothing and return without starting a
    // routine; if it does find tiles, DropBricksRoutine raises the flag again.
    isProcessingElimination = false;
    ClearSlotBar();
}

// Empties the slots of both bars, the shown one and the one in currentState, so that they stay in
// step, and hands the tiles to DropBricksRoutine. Returns false, with no charge spent, when both
// were empty.
bool BrickManager::ClearSlotBar() {
    eng::Log::Info("=== 开始清除操作 ===");
    std::vector<BrickRef> taken;
    auto take = [&taken](BrickRef& slot) {
        if (Brick* b = slot.get()) {
            // A tile normally stands in both bars but must be dropped once. If the shown bar holds
            // A, B and the state holds A, B, C, the list becomes A, B, C.
            if (std::find(taken.begin(), taken.end(), b) == taken.end()) taken.emplace_back(b);
        }
        slot.reset();
    };
    for (int i = 0; i < kSlotCount; ++i) {
        // Blocked slots are left as they are in both bars.
        if (blockedPositions[i]) continue;
        take(eliminateAreaBricks[i]);
        if (currentState) take(currentState->Bricks()[i]);
    }
    if (taken.empty()) {
        Tip("没有可以清除的砖块~");
        return false;
    }
    SetClearCount(clearCount() - 1);
    UpdateToolUI();
    eng::Log::Info("清除 " + std::to_string(taken.size()) + " 个砖块");
    toolRoutine_ = StartCoroutine(DropBricksRoutine(std::move(taken)));
    return true;
}

// Returns the tiles to the board one at a time, 0.1 s apart, so seven take about 0.7 s. They are
// held by reference because any of them may be destroyed during a wait.
eng::Routine BrickManager::DropBricksRoutine(std::vector<BrickRef> bricks) {
    isProcessingElimination = true;
    for (const BrickRef& tile : bricks) {
        Brick* b = tile.get();
        if (!b) continue;
        b->ResetInteractionState();
        b->transform().SetLocalScale(dropBrickScale);
        // The spot is kept clear of the last layer dealt, not of the other tiles dropped here, as
        // their positions are not recorded.
        b->transform().SetPosition(FindValidSpawnPosition(itemDropHeight));
        // The body is woken after the move, so that it falls from the new place instead of resting
        // in the air.
        if (BrickPhysics* physics = b->brickPhysics.get()) physics->ForceWakeUp();
        co_await eng::WaitSeconds(kDropInterval);
    }
    UpdatePositionStates();
    eng::Log::Info("=== 清除操作完成 ===");
    isProcessingElimination = false;
}

// Tells a running tool from an interrupted one. Every tool routine lowers the flag itself at its
// end, so a raised flag with no live routine means it was cut off. With the flag down, or the
// routine still alive, nothing is touched.
void BrickManager::EndInterruptedToolRoutine() {
    if (!isProcessingElimination) return;
    if (toolRoutine_ && !world().RoutineFinished(toolRoutine_.id)) return;
    // Stopped from outside (restart or next level): what it left behind would lock out the shuffle
    // and the clear for good. Tiles it was carrying that survived stand where they were left and
    // the tile physics settles them.
    for (const BrickRef& tile : toolRoutineBricks_) {
        if (Brick* b = tile.get()) b->SetMovingState(false);
    }
    toolRoutineBricks_.clear();
    toolRoutine_ = {};
    isProcessingElimination = false;
}

// ---- reverse ----

void BrickManager::UseReverse() {
    // Works at once, without a routine or the isProcessingElimination flag. The loose tiles are
    // looked up before the charge is taken, so an empty board costs nothing.
    if (reverseCount() <= 0) {
        RequestToolVideo(ToolKind::Reverse);
        return;
    }
    const std::vector<Brick*> loose = LooseInteractableBricks();
    if (loose.empty()) {
        Tip("没有可以翻转的砖块~");
        return;
    }
    SetReverseCount(reverseCount() - 1);
    UpdateToolUI();
    eng::Log::Info("=== 开始翻转操作 ===\n翻转 " + std::to_string(loose.size()) + " 个砖块");
    for (Brick* b : loose) b->Reverse();
    eng::Log::Info("=== 翻转操作完成 ===");
}

// ---- tool pickups ----

void BrickManager::Update() {
    // The interval counts level time: a pause, a panel over the board or a finished level holds it.
    const GameCenter* center = GameCenter::Instance();
    if (center && (!center->IsGameRunning() || center->IsModalOpen())) {
        // Moving the deadline along with the clock keeps the remaining time unchanged: with 4 s
        // left, a panel open for 10 s still leaves 4 s.
        nextDropTime += eng::Time::deltaTime();
        return;
    }
    const float now = static_cast<float>(eng::Time::time());
    // Below level 2 the pickup pool is empty, so a pickup would have no tool to grant.
    if (now < nextDropTime || currentLevel < 2) return;
    DropItemBrick();
    // Set whether or not a pickup was dropped, so a refused drop waits a full interval rather than
    // being tried again each frame.
    nextDropTime = now + itemDropInterval;
}

// Unlike FindValidSpawnPosition this can fail: a spot closer than kPickupClearance to a tile or
// pickup is never accepted, and the result is empty if no try did better.
std::optional<glm::vec3> BrickManager::FindPickupDropPosition() {
    // The position search keeps a drop away from the last layer dealt, which by now says little
    // about where tiles lie: a pickup is kept clear of what is on the board now.
    std::vector<glm::vec2> taken;
    for (const Brick* b : GetAllActiveBricks()) {
        if (!b->isClickable) continue;  // on its way to, or standing in, the slot bar
        const glm::vec3 p = b->transform().position();
        taken.emplace_back(p.x, p.z);
    }
    // Dead references must go first, because the loop below uses each one without a test.
    std::erase_if(pickups_, [](const eng::Ref<ItemBrick>& item) { return !item; });
    for (const eng::Ref<ItemBrick>& item : pickups_) {
        const glm::vec3 p = item->transform().position();
        taken.emplace_back(p.x, p.z);
    }
    eng::RandomSource& random = world().random();
    const glm::vec3 origin = transform().position() + spawnAreaCenter;
    const float halfX = spawnAreaSize.x * 0.5f;
    const float halfZ = spawnAreaSize.y * 0.5f;
    std::optional<glm::vec3> best;
    float bestClearance = 0.0f;
    // Four times the usual tries, and at least four: a setting of 20 gives 80, and a setting of 0
    // gives 4.
    const int attempts = 4 * std::max(maxPositionAttempts, 1);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const float x = random.Range(-halfX, halfX);
        const float jitter = random.Range(-heightRandomness, heightRandomness);
        const float z = random.Range(-halfZ, halfZ);
        const glm::vec3 candidate = origin + glm::vec3(x, itemDropHeight + jitter, z);
        float clearance = std::numeric_limits<float>::max();
        for (const glm::vec2& p : taken)
            clearance = std::min(clearance, glm::length(glm::vec2(candidate.x, candidate.z) - p));
        // If kPickupClearance were 0.5 and minBrickDistance 1, clearances of 0.3, 0.8 and 0.6
        // would be rejected, kept, and passed over as worse. On an empty board the first candidate
        // is taken.
        if (clearance < kPickupClearance || clearance <= bestClearance) continue;
        best = candidate;
        bestClearance = clearance;
        if (clearance >= minBrickDistance) break;
    }
    return best;
}

// Returns null whenever no pickup was placed: no template, too many on the board, no free spot, or
// a template without the component.
ItemBrick* BrickManager::DropItemBrick() {
    if (!itemBrickTemplate) {
        eng::Log::Warning("[BrickManager] 没有设置道具砖块模板，本次不掉落");
        return nullptr;
    }
    // Collected or destroyed pickups are removed before counting, so that they don't use up the
    // limit.
    std::erase_if(pickups_, [](const eng::Ref<ItemBrick>& item) { return !item; });
    if (static_cast<int>(pickups_.size()) >= kMaxPickupsOnBoard) {
        eng::Log::Info("[BrickManager] 棋盘上已有 " + std::to_string(pickups_.size()) +
                       " 个道具砖块，本次不掉落");
        return nullptr;
    }
    const std::optional<glm::vec3> at = FindPickupDropPosition();
    if (!at) {
        eng::Log::Info("[BrickManager] 没有不压住砖块的位置，本次不掉落道具砖块");
        return nullptr;
    }
    eng::GameObject* obj =
        eng::Instantiate(itemBrickTemplate, *at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), bricksParent.get());
    ItemBrick* item = obj ? obj->GetComponent<ItemBrick>() : nullptr;
    if (!item) {
        eng::Log::Error("[BrickManager] 道具砖块模板缺少 ItemBrick 组件");
        return nullptr;
    }
    item->Initialize(this);
    pickups_.emplace_back(item);
    // With a tile already in the bar the tool panel opens right away; otherwise it opens when the
    // pickup is clicked, through OnItemBrickClicked.
    const bool barHoldsTile = std::any_of(eliminateAreaBricks.begin(), eliminateAreaBricks.end(),
                                          [](const BrickRef& b) { return static_cast<bool>(b); });
    if (barHoldsTile) {
        if (GameCenter* center = GameCenter::Instance()) center->ShowGetToolUI(item);
    }
    return item;
}

void BrickManager::ForgetPickup(const ItemBrick* item) {
    // It is destroyed at the end of the frame; it no longer counts as lying on the board now.
    std::erase_if(pickups_, [item](const eng::Ref<ItemBrick>& p) { return !p || p.get() == item; });
}

void BrickManager::OnItemBrickClicked(ItemBrick* item) {
    if (GameCenter* center = GameCenter::Instance()) {
        center->ShowGetToolUI(item);
    } else {
        eng::Log::Warning("[BrickManager] 没有关卡控制器，无法打开道具面板");
    }
}

// Uses up the pickup and grants one random tool charge. The pickup is gone even if the level's
// pool is empty and nothing is drawn.
void BrickManager::GetTool(ItemBrick* item) {
    if (!item || !item->IsAlive()) return;
    ForgetPickup(item);
    world().Destroy(item->gameObject());
    const std::optional<ToolKind> drawn = DrawPickupTool(currentLevel, world().random());
    if (!drawn) return;
    const ToolKind kind = *drawn;
    SetToolCount(kind, ToolCount(kind) + 1);
    eng::Log::Info(GainedLog(kind));
    UpdateToolUI();
    ToolUI* badge = ToolBadge(kind);
    GameCenter* center = GameCenter::Instance();
    if (badge && center) center->UpdateBrickToolImage(badge->GetImage());
}

// The number drawn is cast straight to ToolKind, so the enumerators must run from 0 without gaps,
// and their order decides which tools join the pool first. Level 3 has a pool of 2 and draws 0 or
// 1.
std::optional<ToolKind> BrickManager::DrawPickupTool(int level, eng::RandomSource& random) {
    const int pool = PickupPoolSize(level);
    if (pool == 0) return std::nullopt;
    return static_cast<ToolKind>(random.Range(0, pool));
}

void BrickManager::ReSetItemBrick(ItemBrick* item) {
    if (!item || !item->IsAlive()) return;
    // The old pickup must be forgotten before the new drop: it still exists until the end of the
    // frame and would otherwise count toward the limit and block the space around it. The new drop
    // can still be refused, which leaves the board one pickup short.
    ForgetPickup(item);
    world().Destroy(item->gameObject());
    DropItemBrick();
}

}  // namespace capy
