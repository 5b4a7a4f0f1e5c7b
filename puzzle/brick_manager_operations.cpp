/*
 * Turns a planned tap into timed tile animations and plays them. The two Create methods append
 * operations to operationQueue with start times on the runner's clock; ProcessOperationsRoutine
 * takes them off in order and starts one ExecuteOperation coroutine for each. The planned bar is
 * an EliminateAreaState handed in by the caller, while eliminateAreaBricks is the bar as
 * displayed, which moves and shifts update only on landing. If the runner is cut off,
 * ResetOperationState must rebuild the queue before new operations are planned.
 */
#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/eliminate_position.h"
#include "ui/audio_manager.h"
#include "ui/ui_base_sample.h"

namespace capy {

namespace {

void AddLine(std::string& text, const std::string& line) {
    if (!text.empty()) text += '\n';
    text += line;
}

std::string ShiftText(const RearrangeMove& m) {
    const Brick* b = m.brick.get();
    return (b ? b->index : std::string()) + " " + std::to_string(m.from) + "->" + std::to_string(m.to);
}

// Eases in and out. The clamp keeps a late frame from overshooting the end; 0.25 gives 0.15625 and
// 0.5 stays 0.5.
float Smooth(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    return p * p * (3.0f - 2.0f * p);
}

}  // namespace

void BrickManager::ClearFromDisplay(const Brick* brick) {
    // Every slot, not just the first: a close-up planned ahead of a shift can leave a tile shown in
    // two slots for a while, and the stale one must not outlive the tile's next arrival.
    for (BrickRef& shown : eliminateAreaBricks) {
        if (shown.get() == brick) shown.reset();
    }
}

// New operations start once the active ones have ended, and never before the runner's present
// time. Active ends of 0.5 and 0.8 at clock 0.6 give 0.8; nothing active at clock 1.2 gives 1.2.
// With no runner the result is 0 unless operations are still active, as a new runner counts from
// 0.
float BrickManager::PlanningStartTime() const {
    float s = 0.0f;
    for (const BrickOperation& op : activeOperations) s = std::max(s, op.EndTime());
    // A tap while the runner runs is planned on the runner's clock: when nothing is active any more
    // (its last frame), starting from 0 would play the tap's elimination and close-up early.
    if (isProcessingOperations && !RunnerWasStopped())
        s = std::max(s, static_cast<float>(eng::Time::time() - runnerZero_));
    return s;
}

bool BrickManager::IsEliminationPlanned(const Brick* brick) const {
    return brick && std::any_of(plannedEliminations_.begin(), plannedEliminations_.end(),
                                [brick](const BrickRef& b) { return b.get() == brick; });
}

glm::vec3 BrickManager::AnchorPosition(int slot, const glm::vec3& fallback) const {
    if (slot >= 0 && slot < kSlotCount) {
        if (const eng::GameObject* anchor = eliminatePositions[slot].get()) return anchor->transform().position();
    }
    eng::Log::Warning("BrickManager: 槽位 " + std::to_string(slot) + " 没有锚点");
    return fallback;
}

void BrickManager::AppendBarLines(std::string& text, const EliminateAreaState::BrickArray& bricks,
                                  const EliminateAreaState::BlockedArray& blocked) {
    for (int i = 0; i < kSlotCount; ++i) {
        const Brick* b = bricks[i].get();
        AddLine(text, "  [" + std::to_string(i) + "] " + (blocked[i] ? "封锁" : b ? b->index : "空"));
    }
}

// Plans on a copy and assigns it to state at the end, so each early return leaves both the state
// and the queue untouched. The shifts and the move share one start time: the tiles make room while
// the tapped one flies in.
void BrickManager::CreateMoveOperationsWithShift(Brick* brick, int targetPosition, EliminateAreaState& state) {
    if (!brick) return;
    const float s = PlanningStartTime();
    std::string text;
    AddLine(text, "=== 计算移位操作 ===");
    AddLine(text, "目标砖块: " + brick->index + " -> 位置 " + std::to_string(targetPosition));
    if (targetPosition < 0 || targetPosition >= kSlotCount || blockedPositions[targetPosition]) {
        eng::Log::Error("无效的目标位置: " + std::to_string(targetPosition));
        return;
    }
    if (GetAvailablePositionsCount() == 0) {
        eng::Log::Error("没有可用位置");
        return;
    }

    EliminateAreaState copy(state);
    // The displayed lock flags replace the planned ones, so a slot unlocked or locked since is
    // seen as it is now.
    copy.BlockedPositions() = blockedPositions;
    const std::vector<RearrangeMove> shifts = RecordShifts(targetPosition, copy);
    if (ShiftLosesTile(targetPosition, shifts, copy)) {
        eng::Log::Error("移位没有空位: " + std::to_string(targetPosition));
        return;
    }
    for (const RearrangeMove& m : shifts) AddLine(text, "需要移位: " + ShiftText(m));

    const glm::vec3 from = brick->transform().position();
    // Applied from the right, so that each destination has been vacated first. With A in 2 and B
    // in 3, B goes to 4 and then A to 3; the other way round, resetting slot 3 after B's move
    // would drop A.
    for (auto it = shifts.rbegin(); it != shifts.rend(); ++it) {
        copy.Bricks()[it->to] = it->brick;
        copy.Bricks()[it->from].reset();
        operationQueue.emplace_back(it->brick, BrickOperationType::Shift, AnchorPosition(it->to, from), it->to, s,
                                    SHIFT_DURATION);
        AddLine(text, "创建移位操作: " + ShiftText(*it));
    }
    operationQueue.emplace_back(brick, BrickOperationType::Move, AnchorPosition(targetPosition, from), targetPosition,
                                s, MOVE_DURATION);
    copy.Bricks()[targetPosition] = brick;
    state = copy;

    AddLine(text, "计算后的状态:");
    AppendBarLines(text, copy.Bricks(), copy.BlockedPositions());
    AddLine(text, "\n实际数组状态:");
    AppendBarLines(text, eliminateAreaBricks, blockedPositions);
    eng::Log::Info(text);
}

// Runs after the move has been planned and waits out MOVE_DURATION, so the tapped tile has landed
// before its triple vanishes. Triples follow one another and the closing-up comes last: two
// triples start at s + MOVE_DURATION and one ELIMINATE_DURATION later, and the rearrangements all
// start one more ELIMINATE_DURATION after that.
void BrickManager::CreateOperations(Brick* /*brick*/, int /*targetPosition*/,
                                    const std::vector<Elimination>& eliminations,
                                    const std::vector<RearrangeMove>& rearrangements) {
    float t = PlanningStartTime() + MOVE_DURATION;
    // Drops tiles destroyed since the last call, so the list does not grow with every triple.
    std::erase_if(plannedEliminations_, [](const BrickRef& b) { return !b; });
    for (const auto& [slot, tiles] : eliminations) {
        const int triple = ++nextTriple_;
        for (const BrickRef& tile : tiles) {
            Brick* b = tile.get();
            if (!b) continue;
            BrickOperation& op = operationQueue.emplace_back(
                tile, BrickOperationType::Eliminate, b->transform().position(), -1, t, ELIMINATE_DURATION);
            op.Triple() = triple;
            // The slot counts as free from now on, not only when the animation ends, so the next
            // tap can already use it. The entry in plannedEliminations_ keeps a later landing from
            // filling it again.
            ClearFromDisplay(b);
            plannedEliminations_.push_back(tile);
        }
        t += ELIMINATE_DURATION;
    }
    for (const RearrangeMove& m : rearrangements) {
        Brick* b = m.brick.get();
        if (!b) continue;
        operationQueue.emplace_back(m.brick, BrickOperationType::Rearrange, AnchorPosition(m.to, b->transform().position()),
                                    m.to, t, MOVE_DURATION);
        // Unlike a move or shift, a rearrangement is displayed in its new slot as soon as it is
        // planned.
        eliminateAreaBricks[m.from].reset();
        eliminateAreaBricks[m.to] = m.brick;
    }
}

eng::Routine BrickManager::ProcessOperationsRoutine() {
    isProcessingOperations = true;
    // Operation start times are measured from here, which is why planning for an idle runner
    // begins at 0.
    runnerZero_ = eng::Time::time();
    for (;;) {
        if (operationQueue.empty() && activeOperations.empty()) {
            isProcessingOperations = false;
            co_return;
        }
        const float now = static_cast<float>(eng::Time::time() - runnerZero_);
        currentOperationTime = now;
        while (!operationQueue.empty()) {
            // Start times hold back an operation only while another is active; with nothing active
            // the front one starts at once, so no idle gap is played. Only the front is tested, so
            // queue order wins over start times.
            if (!activeOperations.empty() && now < operationQueue.front().StartTime()) break;
            BrickOperation op = std::move(operationQueue.front());
            operationQueue.pop_front();
            // Started before it joins activeOperations: the sound check in ExecuteOperation
            // searches that list for its triple and would otherwise find the operation itself and
            // stay silent. The coroutine also needs its copy before op is moved from.
            StartCoroutine(ExecuteOperation(op));
            activeOperations.push_back(std::move(op));
        }
        std::erase_if(activeOperations, [now](const BrickOperation& op) { return op.EndTime() <= now; });
        co_await eng::NextFrame();
    }
}

eng::Routine BrickManager::ExecuteOperation(BrickOperation operation) {
    const BrickRef tile = operation.TargetBrick();
    if (!tile) co_return;
    // Counted while it plays (also when a restart stops it), so the clear can wait for every move.
    struct Playing {
        int& count;
        explicit Playing(int& n) : count(n) { ++count; }
        ~Playing() { --count; }
        Playing(const Playing&) = delete;
        Playing& operator=(const Playing&) = delete;
    } playing(playingOperations_);
    const double start = eng::Time::time();
    const glm::vec3 startPosition = tile->transform().position();
    const BrickOperationType type = operation.OperationType();

    if (type == BrickOperationType::Move || type == BrickOperationType::Shift ||
        type == BrickOperationType::Rearrange) {
        const glm::vec3 lift = startPosition + glm::vec3(0.0f, 3.0f, 0.0f);
        const float liftTime = 0.4f * operation.Duration();
        const float travelTime = 0.6f * operation.Duration();
        // The bar shows every tile face up and square with its slot, so a face-down (or tilted)
        // tile turns over on the way, over the whole move.
        glm::quat startRotation = tile->transform().rotation();
        const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
        // A quaternion and its negative are the same rotation; this picks the sign that turns the
        // shorter way.
        if (glm::dot(startRotation, upright) < 0.0f) startRotation = -startRotation;
        const auto turn = [&] {
            const float p = Smooth(static_cast<float>(eng::Time::time() - start) / operation.Duration());
            return glm::slerp(startRotation, upright, p);
        };
        while (eng::Time::time() < start + liftTime) {
            // The tile can be destroyed between frames, so the reference is tested again after
            // each wait.
            if (!tile) co_return;
            const float p = Smooth(static_cast<float>(eng::Time::time() - start) / liftTime);
            tile->transform().SetPositionAndRotation(glm::mix(startPosition, lift, p), turn());
            co_await eng::NextFrame();
        }
        while (eng::Time::time() < start + operation.Duration()) {
            if (!tile) co_return;
            const float p = Smooth(static_cast<float>(eng::Time::time() - start - liftTime) / travelTime);
            tile->transform().SetPositionAndRotation(glm::mix(lift, operation.TargetPosition(), p), turn());
            co_await eng::NextFrame();
        }
        if (!tile) co_return;
        Brick* b = tile.get();
        // The last frame of the loop falls short of the end, so the tile is set exactly onto its
        // slot.
        b->transform().SetPositionAndRotation(operation.TargetPosition(), upright);
        ClearFromDisplay(b);
        const int slot = operation.TargetSlot();
        // A tile of a planned triple already counts as free; landing must not put it back.
        if (slot >= 0 && slot < kSlotCount && !IsEliminationPlanned(b)) eliminateAreaBricks[slot] = tile;
        UpdatePositionStates();

        // A move that fills the bar loses unless it completes a triple. The walk goes left from
        // the landing slot, skips locked and empty slots and stops at the first other kind: X X
        // before the new X gives 2 and play goes on, Y X gives 1 and the level is lost. Slots of
        // planned triples are already free and do not get here.
        if (type == BrickOperationType::Move && GetAvailablePositionsCount() == 0) {
            int same = 0;
            for (int i = slot - 1; i >= 0; --i) {
                if (blockedPositions[i]) continue;
                const Brick* other = eliminateAreaBricks[i].get();
                if (!other) continue;
                if (other->index != b->index) break;
                ++same;
            }
            if (same < 2) {
                eng::Log::Info("放置后检查：最后一个位置无法消除，游戏失败");
                UIBaseSample* lose = EndUI_lose.get();
                // TryPlaceBrick may have declared this defeat when the tap was planned; a panel
                // already showing prevents a second one.
                if (lose && !lose->IsShowing()) DeclareDefeat();
            }
        }
        co_return;
    }

    if (type == BrickOperationType::Eliminate) {
        // One sound per triple: the first of its three tiles plays it. A triple that starts while
        // another one still plays sounds too, so close eliminations raise the combo.
        const int triple = operation.Triple();
        const bool tripleSounded =
            std::any_of(activeOperations.begin(), activeOperations.end(), [triple](const BrickOperation& op) {
                return op.OperationType() == BrickOperationType::Eliminate && op.Triple() == triple;
            });
        if (!tripleSounded) PlayEliminateAudio();
        Brick* b = tile.get();
        ClearFromDisplay(b);
        b->PlayEliminateAnimation();
        co_await eng::WaitSeconds(operation.Duration());
        if (Brick* still = tile.get()) {
            // Must come before Destroy, because RemoveBrickFromList refuses a brick that is no
            // longer alive.
            RemoveBrickFromList(still);
            world().Destroy(still->gameObject());
        }
    }
    // Return and unknown types end at once.
}

// Flashes the last free slot and offers the reward tip when exactly one is left. With a single
// free slot highestFree is that slot; all others are told to stop flashing, which also ends an
// earlier flash.
void BrickManager::UpdatePositionStates() {
    int freeCount = 0;
    int highestFree = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!blockedPositions[i] && !eliminateAreaBricks[i]) {
            ++freeCount;
            highestFree = i;
        }
    }
    for (int i = 0; i < kSlotCount; ++i) {
        EliminatePosition* slot = eliminatePositionComponents[i].get();
        if (!slot) continue;
        const bool shouldFlash = freeCount == 1 && i == highestFree;
        if (shouldFlash) ShowRewardTipUI();
        slot->SetFlashState(shouldFlash);
    }
}

void BrickManager::ShowRewardTipUI() {
    UIBaseSample* tip = rewardTipUI.get();
    if (!tip) return;
    const float now = static_cast<float>(eng::Time::time());
    // A negative lastTipTime means no tip was shown yet, so the first one is not held back by the
    // interval.
    if (lastTipTime >= 0.0f && now - lastTipTime < itemDropInterval) return;
    eng::Log::Info("显示槽位解锁UI");
    lastTipTime = now;
    tip->Show();
}

// Eliminations at most comboCooldown apart raise the count up to 8; a longer pause starts again at
// 1. With a cooldown of 2 seconds and a count of 3 at 10.0, the next at 11.5 plays Combo4 and one
// at 14.0 plays Combo1.
void BrickManager::PlayEliminateAudio() {
    const float now = static_cast<float>(eng::Time::time());
    comboCount = (now - lastEliminateTime <= comboCooldown) ? std::min(comboCount + 1, 8) : 1;
    lastEliminateTime = now;
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect("Combo" + std::to_string(comboCount), 2.0f);
    } else {
        eng::Log::Warning("BrickManager: 没有音频服务，消除音效未播放");
    }
}

// The runner clears the flag itself before it returns, so a flag still set beside a finished or
// empty handle means it was cut off.
bool BrickManager::RunnerWasStopped() const {
    return isProcessingOperations && (!runner_ || world().RoutineFinished(runner_.id));
}

void BrickManager::ResetOperationState() {
    std::deque<BrickOperation> kept;
    for (BrickOperation& op : activeOperations)
        if (op.TargetBrick()) kept.push_back(std::move(op));
    for (BrickOperation& op : operationQueue)
        if (op.TargetBrick()) kept.push_back(std::move(op));
    if (!kept.empty()) {
        // The next runner's clock starts at 0; keep the survivors' spacing from there.
        float base = kept.front().StartTime();
        for (const BrickOperation& op : kept) base = std::min(base, op.StartTime());
        for (BrickOperation& op : kept) op.StartTime() -= base;
    }
    activeOperations.clear();
    operationQueue = std::move(kept);
    isProcessingOperations = false;
    currentOperationTime = 0.0f;
    runner_ = {};
}

}  // namespace capy
