/*
 * Plays the puzzle scene one look at a time. Step observes the scene, adds what the bot remembers
 * of its own presses, asks PlanNext for a single action and lets Do turn it into at most one tap.
 * Do also sets nextAt_, the game time before which Step does nothing, so pacing rests on that one
 * value. The other timestamps carry waits and recent presses from look to look. SolverRunReport
 * adds the bot's counts and the time used to the scene's run report.
 */
#include "game/solver_bot.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay_bot.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/player_view.h"
#include "game/puzzle_scene.h"
#include "publishing/ad_mgr.h"
#include "puzzle/game_center.h"
#include "ui/toast.h"

namespace capy {

namespace {

// One line a move: when, why, the bar and the board as the solver saw them.
void LogAction(const SolverAction& action, const PlayerView& view, double now) {
    std::string bar;
    // A bar holding tile A, a free slot and a locked one logs as " A . #"; the locked mark wins
    // over the slot's content.
    for (size_t i = 0; i < view.bar.size(); ++i)
        bar += view.locked[i] ? " #" : view.bar[i].empty() ? " ." : " " + view.bar[i];
    char head[48];
    std::snprintf(head, sizeof head, "[Solver] %.1f s: ", now);
    eng::Log::Info(head + std::string(action.why) + (action.desperate ? " (nothing safe left)" : "") +
                   "; bar" + bar + "; " + std::to_string(view.tiles.size()) + " in sight, " +
                   std::to_string(view.hiddenTiles) + " hidden");
}

// Taps the centre of the button on screen instead of calling its handler. A missing or disabled
// button gets no tap; Do ignores the result, and the next look plans again.
bool PressButton(const eng::Ref<eng::Button>& button, AutoplayContext& ctx) {
    eng::Button* b = button.get();
    if (!b || !b->IsInteractable()) return false;
    ctx.Tap(eng::FrameOf(*b->gameObject()).ScreenRect().center());
    return true;
}

}  // namespace

void SolverBot::Step(eng::World& world, AutoplayContext& ctx) {
    const double now = eng::Time::time();
    if (now < nextAt_) return;
    PuzzleScene* scene = scene_.get();
    if (!scene) {
        scene = world.FindObjectOfType<PuzzleScene>();
        scene_ = scene;
    }
    if (!scene || scene->result() != "running") return;
    // A video on screen takes every press: the player waits for it to end.
    if (Toast::ModalShowing(world)) {
        nextAt_ = now + lookAgainSeconds;
        return;
    }

    // Each look makes a new view, so the remembered presses must be written into it before
    // PlanNext reads it.
    PlayerView view = Observe(world, *scene);
    // What the player remembers of their own last presses.
    for (size_t i = 0; i < view.tools.size(); ++i) view.tools[i].resting = now < toolRestUntil_[i];
    view.unlockAsked = now < unlockAskedUntil_;
    // A negative settleSince_ means no wait is running, so the first look that finds tiles
    // settling cannot count as waited.
    view.settleWaited = settleSince_ >= 0.0 && now - settleSince_ >= settleSeconds;

    const SolverAction action = PlanNext(view, mode_);
    // The wait for settling tiles runs from the first look that asked for it to the next move.
    if (view.settlingTiles > 0 && action.kind == SolverAction::Kind::Wait) {
        // Set only once per wait; renewing it at each look would keep the wait from ever ending.
        if (settleSince_ < 0.0) settleSince_ = now;
    } else if (action.kind != SolverAction::Kind::Wait) {
        settleSince_ = -1.0;
    }
    // A desperate action has to remain the plan for lastHopeSeconds before it is carried out.
    // Nothing is stored meanwhile: each look plans anew, and a move that is not desperate resets
    // the clock, while a plain wait leaves it running. The clock also survives the desperate move
    // itself, so a second one straight after goes ahead without another delay.
    if (action.desperate) {
        if (hopelessSince_ < 0.0) hopelessSince_ = now;
        if (now - hopelessSince_ < lastHopeSeconds) {
            nextAt_ = now + lookAgainSeconds;
            return;
        }
    } else if (action.kind != SolverAction::Kind::Wait) {
        hopelessSince_ = -1.0;
    }
    if (action.kind != SolverAction::Kind::Wait) LogAction(action, view, now);
    Do(action, view, *scene, ctx, now);
}

void SolverBot::Do(const SolverAction& action, const PlayerView& view, PuzzleScene& scene,
                   AutoplayContext& ctx, double now) {
    using Kind = SolverAction::Kind;
    // Default delay, which stands for a wait; the cases that press something replace it below.
    nextAt_ = now + lookAgainSeconds;
    switch (action.kind) {
        case Kind::Wait:
            return;
        case Kind::TapTile: {
            // The index is only valid for the view PlanNext was given, which is why Step passes
            // that same view on.
            ctx.Tap(view.tiles[static_cast<size_t>(action.index)].screenPoint);
            ++tileTaps_;
            // The pause grows with the tiles in sight, so 40 tiles add 40 times
            // thinkPerTileSeconds, up to maxThinkSeconds.
            const float think =
                baseThinkSeconds + thinkPerTileSeconds * static_cast<float>(view.tiles.size());
            nextAt_ = now + std::min(think, maxThinkSeconds);
            return;
        }
        case Kind::UseTool:
            ctx.Tap(view.tools[static_cast<size_t>(action.index)].button);
            ++toolsUsed_;
            // Step turns this time into the tool's resting flag at later looks, so the planner
            // knows of the recent press.
            toolRestUntil_[static_cast<size_t>(action.index)] = now + toolRestSeconds;
            nextAt_ = now + baseThinkSeconds;
            return;
        case Kind::UnlockSlot:
            ctx.Tap(view.nextLockedSlot);
            unlockAskedUntil_ = now + slotVideoSeconds;
            nextAt_ = now + baseThinkSeconds;
            return;
        case Kind::TapPickup:
            ctx.Tap(view.pickups[static_cast<size_t>(action.index)]);
            nextAt_ = now + baseThinkSeconds;
            return;
        case Kind::AcceptOffer:
        case Kind::DeclineOffer: {
            const bool accept = action.kind == Kind::AcceptOffer;
            // The view tells which panel is open; anything other than the unlock tip is answered
            // with the tool offer's buttons.
            if (view.panel == PlayerView::Panel::UnlockTip)
                PressButton(accept ? scene.unlockVideoButton : scene.unlockCancelButton, ctx);
            else
                PressButton(accept ? scene.toolVideoButton : scene.toolDeclineButton, ctx);
            nextAt_ = now + baseThinkSeconds;
            return;
        }
        case Kind::Resume:
            PressButton(scene.resumeButton, ctx);
            nextAt_ = now + baseThinkSeconds;
            return;
    }
}

void SolverBot::AddStats(nlohmann::ordered_json& extra) const {
    extra["mode"] = SolverModeName(mode_);
    extra["tile_taps"] = tileTaps_;
    extra["tools_used"] = toolsUsed_;
    // With no current adapter, or one of another type, the cast gives null and the count is
    // reported as 0.
    const auto* video = dynamic_cast<const DesktopVideoSDK*>(ORN::ADFrame::ADMgr::CurSDK.get());
    extra["videos"] = video ? video->videosWatched() : 0;
}

RunReport SolverRunReport(eng::World& world, const SolverBot& bot, bool solverPlayed) {
    RunReport r = PuzzleRunReport(world);
    // A person's run names no solver mode and no solver counts: they would read as the player's.
    if (solverPlayed) bot.AddStats(r.extra);
    const PuzzleScene* scene = world.FindObjectOfType<PuzzleScene>();
    const GameCenter* center = scene ? scene->gameCenter.get() : nullptr;
    // A duration of 300 with the clock at 180 gives 120. This is written for a person's run too,
    // and is 0 without a scene or level controller.
    r.extra["time_used"] = center ? center->GetGameDuration() - center->GetCurrentTime() : 0.0f;
    return r;
}

}  // namespace capy
