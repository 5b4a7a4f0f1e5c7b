#include "game/autoplay_bot.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/puzzle_scene.h"
#include "progress/data_manager.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/game_center.h"
#include "puzzle/tool_ui.h"
#include "ui/ui_base_sample.h"

namespace capy {

namespace {

constexpr float kTopFaceOffset = 0.16f;  // half the tile's 0.3 height, and a hair more
constexpr double kSlotVideoWait = 2.5;   // s to wait for a slot video before asking again
constexpr double kGiveUpAfter = 5.0;     // s stuck before a losing tap is made
constexpr double kToolRetryWait = 3.0;   // s before a tool is tried again (a refused one keeps its charge)

PuzzleScene* FindScene(eng::World& world, eng::Ref<PuzzleScene>& cache) {
    if (PuzzleScene* s = cache.get()) return s;
    PuzzleScene* s = world.FindObjectOfType<PuzzleScene>();
    cache = s;
    return s;
}

bool Showing(const eng::Ref<UIBaseSample>& panel) {
    return panel && panel->IsShowing();
}

bool TapButton(const eng::Ref<eng::Button>& button, AutoplayContext& ctx) {
    eng::Button* b = button.get();
    if (!b || !b->IsInteractable()) return false;
    ctx.Tap(AutoplayBot::ScreenCentre(*b->gameObject()));
    return true;
}

struct TypeChoice {
    const std::string* index = nullptr;
    std::vector<std::pair<Brick*, glm::vec2>> reachable;
};

TypeChoice* Find(std::vector<TypeChoice>& types, const std::string& index) {
    for (TypeChoice& t : types)
        if (*t.index == index) return &t;
    return nullptr;
}

bool InBar(const EliminateAreaState& state, const Brick* b) {
    for (const BrickRef& r : state.Bricks())
        if (r.get() == b) return true;
    return false;
}

}  // namespace

glm::vec2 AutoplayBot::ScreenCentre(const eng::GameObject& element) {
    return eng::FrameOf(element).ScreenRect().center();
}

bool AutoplayBot::Reachable(eng::World& world, const Brick& brick, glm::vec2& screenPoint) {
    const eng::Camera* cam = eng::Camera::main();
    auto* ui = world.GetSystem<eng::UiSystem>();
    if (!cam || !ui) return false;
    const eng::Transform& t = brick.transform();
    const glm::vec3 top = t.position() + t.up() * kTopFaceOffset;
    const glm::vec3 s = cam->WorldToScreenPoint(top);
    if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x >= eng::kScreenWidth || s.y >= eng::kScreenHeight)
        return false;
    screenPoint = {s.x, s.y};
    const eng::GameObject* hit = ui->pointer().Raycast(screenPoint);
    const eng::GameObject* self = brick.gameObject();
    return hit && (hit == self || hit->IsChildOf(self));
}

void AutoplayBot::Step(eng::World& world, AutoplayContext& ctx) {
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    PuzzleScene* scene = FindScene(world, scene_);
    if (!scene || scene->result() != "running") return;
    if (AnswerPanels(*scene, ctx) || PlayTile(world, *scene, ctx)) cooldown_ = tapEveryFrames;
}

bool AutoplayBot::AnswerPanels(PuzzleScene& scene, AutoplayContext& ctx) {
    if (Showing(scene.unlockTipPanel)) return TapButton(scene.unlockVideoButton, ctx);
    if (Showing(scene.toolOfferPanel)) return TapButton(scene.toolVideoButton, ctx);
    if (Showing(scene.pausePanel)) return TapButton(scene.resumeButton, ctx);
    return false;
}

bool AutoplayBot::PlayTile(eng::World& world, PuzzleScene& scene, AutoplayContext& ctx) {
    GameCenter* center = scene.gameCenter.get();
    BrickManager* board = scene.brickManager.get();
    if (!center || !board || !board->currentState || !center->IsGameRunning()) return false;
    if (board->isProcessingElimination) return false;
    if (board->IsDealing()) return false;

    // The tap-rate window: while the bar animates, taps beyond the free slots are refused.
    const float now = static_cast<float>(eng::Time::time());
    const int available = board->GetAvailablePositionsCount();
    const bool windowOpen =
        board->isProcessingOperations && now - board->lastClickResetTime <= board->clickLimitDuration;
    if ((windowOpen ? available - board->clickCount : available) <= 0) return false;

    // The logical bar: what each type holds, and the free slots once every planned move is done.
    const EliminateAreaState& state = *board->currentState;
    std::vector<TypeChoice> types;
    int freeSlots = 0;
    int lockedSlots = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        if (state.BlockedPositions()[i]) {
            ++lockedSlots;
            continue;
        }
        const Brick* b = state.Bricks()[i].get();
        if (!b) {
            ++freeSlots;
            continue;
        }
        if (!Find(types, b->index)) types.push_back({&b->index, {}});
    }
    // The board declares defeat when a tap into the last free slot on screen completes nothing, and
    // the screen lags the logical bar while eliminations play: count the smaller of the two.
    freeSlots = std::min(freeSlots, available);
    std::vector<int> inBar(types.size(), 0);
    for (int i = 0; i < kSlotCount; ++i)
        if (const Brick* b = state.Bricks()[i].get(); b && !state.BlockedPositions()[i])
            for (size_t k = 0; k < types.size(); ++k) inBar[k] += *types[k].index == b->index ? 1 : 0;
    const size_t barTypes = types.size();

    std::vector<std::pair<Brick*, glm::vec2>> faceDown;
    for (Brick* b : board->GetAllActiveBricks()) {
        if (!b->IsInteractable() || b->IsAnimationPlaying() || InBar(state, b)) continue;
        glm::vec2 at;
        if (!Reachable(world, *b, at)) continue;
        // Face down is what the player sees: the face pointing at the floor. (The tile's own reading
        // of its z angle also counts a slight negative tilt as turned over.)
        if (b->transform().up().y < 0.0f) {
            faceDown.emplace_back(b, at);
            continue;
        }
        TypeChoice* t = Find(types, b->index);
        if (!t) {
            types.push_back({&b->index, {}});
            t = &types.back();
        }
        t->reachable.emplace_back(b, at);
    }

    // Every tile tap needs a free slot, even the one that completes a triple; a full bar leaves the
    // tools and the slot videos.
    // Score each type: a triple that the reachable tiles finish now beats one that must wait for
    // tiles still covered; among those, fewer taps to finish first, then more reachable tiles.
    int best = -1;
    int bestScore = 0;
    for (size_t k = 0; k < types.size(); ++k) {
        const int reach = static_cast<int>(types[k].reachable.size());
        if (reach == 0 || freeSlots == 0) continue;
        const int held = k < barTypes ? inBar[k] : 0;
        const int need = 3 - held;
        int score = 0;
        if (reach >= need && freeSlots >= need) {
            score = 1000 + held * 100 + reach;  // 1. and 2.: finishes with what can be reached
        } else if (freeSlots - 1 >= need) {
            score = 500 + held * 100 + reach;  // starts or grows a triple and keeps a slot spare
        }
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(k);
        }
    }
    if (best >= 0) {
        stuckSince_ = -1.0;
        ctx.Tap(types[static_cast<size_t>(best)].reachable.front().second);
        return true;
    }
    // 3. A face-down tile: its type shows once it stands in the bar.
    if (freeSlots >= 3 && !faceDown.empty()) {
        ctx.Tap(faceDown.front().second);
        return true;
    }

    // 4. Stuck. Nothing to do when no tile can be reached at all (covered, still falling, or none
    // left); otherwise tools first, then a slot video, then the least bad tap.
    bool anyReachable = !faceDown.empty();
    for (const TypeChoice& t : types) anyReachable = anyReachable || !t.reachable.empty();
    if (!anyReachable) return false;
    const bool barHasTile = barTypes > 0;
    // The tool buttons carry their badges, so a badge's object is the button to press.
    const bool toolReady = static_cast<double>(now) > toolRetryAfter_;
    if (toolReady && barHasTile && board->UnlockTool(1) && board->magnetCount() > 0 && freeSlots >= 1 &&
        board->magnetUI) {
        ctx.Tap(ScreenCentre(*board->magnetUI->gameObject()));
        toolRetryAfter_ = now + kToolRetryWait;
        return true;
    }
    if (toolReady && barHasTile && board->UnlockTool(3) && board->clearCount() > 0 && board->clearUI) {
        ctx.Tap(ScreenCentre(*board->clearUI->gameObject()));
        toolRetryAfter_ = now + kToolRetryWait;
        return true;
    }
    if (lockedSlots > 0 && static_cast<double>(now) > unlockPendingUntil_) {
        const int slot = board->nextUnlockPosition;
        if (slot >= 0 && slot < kSlotCount) {
            if (eng::GameObject* anchor = board->eliminatePositions[slot].get()) {
                if (const eng::Camera* cam = eng::Camera::main()) {
                    const glm::vec3 s = cam->WorldToScreenPoint(anchor->transform().position());
                    unlockPendingUntil_ = now + kSlotVideoWait;
                    ctx.Tap({s.x, s.y});
                    return true;
                }
            }
        }
    }
    // The video may still open one. A tap into the last free slot that completes nothing loses the
    // level, so the bot waits; once it has waited kGiveUpAfter with nothing else to do, the level is
    // lost either way and it plays on rather than sit out the clock.
    if (static_cast<double>(now) <= unlockPendingUntil_ || freeSlots == 0) return false;
    if (stuckSince_ < 0.0) stuckSince_ = now;
    if (freeSlots < 2 && now - stuckSince_ < kGiveUpAfter) return false;
    for (size_t k = 0; k < types.size(); ++k) {
        if (types[k].reachable.empty()) continue;
        const int fill = k < barTypes ? inBar[k] : 0;
        if (best < 0 || fill > (static_cast<size_t>(best) < barTypes ? inBar[static_cast<size_t>(best)] : 0))
            best = static_cast<int>(k);
    }
    if (best >= 0) {
        ctx.Tap(types[static_cast<size_t>(best)].reachable.front().second);
        return true;
    }
    if (!faceDown.empty()) {
        ctx.Tap(faceDown.front().second);
        return true;
    }
    return false;
}

// Without a scene its fields keep their defaults, while tickets are still read.
RunReport PuzzleRunReport(eng::World& world) {
    RunReport r;
    PuzzleScene* scene = world.FindObjectOfType<PuzzleScene>();
    if (scene) {
        r.result = scene->result();
        r.level = scene->levelPlayed();
        // True between the run being decided and its result being shown.
        r.settling = r.result != "running" && !scene->ResultShown();
        if (GameCenter* center = scene->gameCenter.get()) {
            r.timeLeft = center->GetCurrentTime();
            if (r.result == "error") r.extra["error"] = center->levelError;
        }
    }
    if (DataManager* dm = DataManager::Instance()) r.tickets = dm->GetTickets();
    return r;
}

}  // namespace capy
