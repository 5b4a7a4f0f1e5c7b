/*
 * Decides whether a tapped tile may enter the bar and plans everything that follows from it.
 * TryPlaceBrick works on a copy of currentState: it picks a slot, checks that making room loses no
 * tile, queues the move, removes triples, closes the gaps and only then stores the copy as the new
 * state. Taps are limited by the displayed bar, which lags behind the planned one while tiles are
 * in flight. A tap that leaves no way on ends in DeclareDefeat.
 */
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/game_center.h"
#include "puzzle/puzzle_text.h"
#include "ui/tip_ui.h"
#include "ui/ui_base_sample.h"

namespace capy {

namespace {

void AddLine(std::string& text, const std::string& line) {
    if (!text.empty()) text += '\n';
    text += line;
}

}  // namespace

bool BrickManager::TryPlaceBrick(Brick* clickedBrick) {
    if (!clickedBrick || !clickedBrick->IsAlive()) return false;
    if (!currentState) {
        eng::Log::Error("BrickManager: 槽位栏尚未初始化，无法放置砖块");
        return false;
    }
    // A restart or next level stops the runner mid-way; pick up after it before reading the flags.
    if (RunnerWasStopped()) ResetOperationState();

    std::string text;
    AddLine(text, "=== 尝试放置砖块：" + clickedBrick->index + " ===");
    EliminateAreaState working(*currentState);
    const int count = GetAvailablePositionsCount();
    AddLine(text, "当前可用位置数: " + std::to_string(count));

    const float now = static_cast<float>(eng::Time::time());
    // A new window opens when the runner is idle or the time has run out.
    if (!isProcessingOperations || now - lastClickResetTime > clickLimitDuration) {
        lastClickResetTime = now;
        clickCount = 0;
    }
    // Tiles in flight are not yet in the displayed bar, so taps of this window stand in for them.
    // With 2 slots displayed free, two quick taps pass and the third is refused until one lands or
    // the window ends.
    if (count <= clickCount) {
        AddLine(text, "点击过快：在 " + FormatFloat(clickLimitDuration) + " 秒内已点击 " + std::to_string(clickCount) +
                          " 次，超过可用位置数 " + std::to_string(count));
        Tip("点得太快了~~~");
        eng::Log::Info(text);
        return false;
    }
    ++clickCount;
    AddLine(text, "当前连点次数: " + std::to_string(clickCount));

    const int target = FindPlacementPosition(clickedBrick, working);
    if (target == -1) {
        AddLine(text, "无法放置砖块：没有可用位置");
        eng::Log::Info(text);
        DeclareDefeat();
        return false;
    }
    AddLine(text, "目标位置: " + std::to_string(target));

    // The working copy gets the display lock flags before making room (as the planner does), so the
    // check sees the same bar the shift will.
    {
        EliminateAreaState probe(working);
        probe.BlockedPositions() = blockedPositions;
        if (ShiftLosesTile(target, RecordShifts(target, probe), probe)) {
            // No free slot at the end of the run: refuse rather than push a tile off the bar. The tap
            // does not use up the window.
            --clickCount;
            AddLine(text, "无法放置砖块：移位没有空位");
            eng::Log::Info(text);
            return false;
        }
    }

    if (count == 1) {
        EliminateAreaState placed(working);
        // Nothing is shifted in this copy. The slot may hold another tile, but it follows the last
        // one of the same kind or is empty, so overwriting it does not change the count being
        // tested.
        placed.Bricks()[target] = clickedBrick;
        if (!CanEliminateAfterPlacement(clickedBrick, placed)) {
            AddLine(text, "游戏失败：最后一个位置放置后无法消除");
            eng::Log::Info(text);
            // Planning goes on after the defeat, so the losing tile still flies to its slot.
            DeclareDefeat();
        }
    }

    // Has to run before the elimination check, since it is what puts the tapped tile into working.
    CreateMoveOperationsWithShift(clickedBrick, target, working);

    const std::vector<Elimination> eliminations = working.CheckElimination();
    if (!eliminations.empty()) {
        AddLine(text, "发现可消除组合：" + std::to_string(eliminations.size()) + " 组");
        working.PerformElimination(eliminations);
    }
    // Needs the triples removed first, as their empty slots are the gaps to close.
    const std::vector<RearrangeMove> rearrangements = working.PerformRearrange();
    if (!rearrangements.empty()) AddLine(text, "需要重排的砖块数: " + std::to_string(rearrangements.size()));

    CreateOperations(clickedBrick, target, eliminations, rearrangements);
    currentState = std::move(working);
    AddLine(text, "=== 放置完成 ===");
    eng::Log::Info(text);

    // A runner already at work picks up the new operations on its next frame; a second one would
    // play the same queue twice as fast.
    if (!isProcessingOperations) runner_ = StartCoroutine(ProcessOperationsRoutine());
    return true;
}

bool BrickManager::PressesHeld() const {
    const GameCenter* center = GameCenter::Instance();
    return center && center->IsModalOpen();
}

// Keeps equal tiles together: with A A B in slots 0 to 2, a tapped A gets slot 2 and B has to
// shift. If the slot after the last equal tile is locked or past the end, the first empty slot is
// used.
int BrickManager::FindPlacementPosition(const Brick* brick, const EliminateAreaState& state) const {
    if (brick) {
        const int last = state.GetLastSameTypePosition(brick->index);
        if (last != -1 && last + 1 < kSlotCount && !state.BlockedPositions()[last + 1]) return last + 1;
    }
    const int first = state.GetFirstEmptyPosition();
    if (first == -1) eng::Log::Info("没有找到可用位置");
    return first;
}

// Expects the new tile to be in state already, so a count of 3 includes it. The three need not be
// adjacent.
bool BrickManager::CanEliminateAfterPlacement(const Brick* newBrick, const EliminateAreaState& state) const {
    if (!newBrick) return false;
    int same = 0;
    for (const BrickRef& b : state.Bricks()) {
        const Brick* p = b.get();
        if (p && p->index == newBrick->index && ++same > 2) return true;
    }
    return false;
}

void BrickManager::Tip(const std::string& tip) {
    TipUI* ui = tipUI.get();
    if (!ui || ui->gameObject()->activeInHierarchy()) return;
    ui->ShowTip(tip);
}

// Lists one step to the right for each tile from target up to the next locked slot or the end of
// the bar, without changing state. A gap does not stop the run. The tile in the run's last slot
// has nowhere to go and is not listed, which ShiftLosesTile detects.
std::vector<RearrangeMove> BrickManager::RecordShifts(int target, const EliminateAreaState& state) const {
    std::vector<RearrangeMove> shifts;
    if (target < 0) return shifts;
    for (int c = target; c < kSlotCount - 1; ++c) {
        if (blockedPositions[c + 1]) break;
        if (state.Bricks()[c]) shifts.push_back({state.Bricks()[c], c, c + 1});
    }
    return shifts;
}

// Plays the shifts on a copy and compares tile counts. With tiles in 1 and 2, slot 3 locked and
// target 1, only 1->2 is listed; it overwrites the tile in 2, and 2 tiles become 1.
bool BrickManager::ShiftLosesTile(int target, const std::vector<RearrangeMove>& shifts,
                                  const EliminateAreaState& state) const {
    int before = 0;
    for (const BrickRef& b : state.Bricks()) before += b ? 1 : 0;
    EliminateAreaState after(state);
    for (auto it = shifts.rbegin(); it != shifts.rend(); ++it) {
        after.Bricks()[it->to] = it->brick;
        after.Bricks()[it->from].reset();
    }
    // The tapped tile takes slot `target`; whatever else stands there then would be overwritten.
    int afterCount = 0;
    for (int i = 0; i < kSlotCount; ++i) afterCount += (i != target && after.Bricks()[i]) ? 1 : 0;
    return afterCount < before;
}

void BrickManager::DeclareDefeat() {
    if (GameCenter* center = GameCenter::Instance()) {
        center->GameOver();
    } else {
        eng::Log::Error("BrickManager: 没有关卡控制器，无法宣告失败");
    }
    if (UIBaseSample* lose = EndUI_lose.get()) lose->Show();
}

}  // namespace capy
