/*
 * Drives a lobby run one frame at a time: Step finds the scene, sits out loading and waits, then a
 * phase machine sends at most one tap or drag event. Within one lobby the phases only move
 * forward, and a draw that can't be paid for skips the swipe. Step and Report both get the scene
 * through Scene, which restarts the machine when it picks up a new lobby.
 */
#include "tooling/lobby_bot.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/lobby_scene.h"
#include "progress/card_draw_animation.h"
#include "progress/data_manager.h"
#include "tooling/autoplay_bot.h"
#include "ui/scene_trigger.h"

namespace capy {

namespace {

constexpr int kDragSteps = 8;        // moves of the swipe
constexpr float kDragY = 640.0f;     // across the middle of the page
constexpr float kDragFrom = 560.0f;  // right to left: on to the collection
constexpr float kDragTo = 160.0f;

// Sends nothing and returns false when the button is missing or not interactable, which lets the
// Draw phase try again next frame.
bool Press(const eng::Ref<eng::Button>& button, AutoplayContext& ctx) {
    eng::Button* b = button.get();
    if (!b || !b->IsInteractable()) return false;
    ctx.Tap(AutoplayBot::ScreenCentre(*b->gameObject()));
    return true;
}

}  // namespace

LobbyScene* LobbyBot::Scene(eng::World& world) {
    if (LobbyScene* s = scene_.get()) return s;
    LobbyScene* s = world.FindObjectOfType<LobbyScene>();
    if (s) {
        // A new lobby (the scene was opened again): start over.
        scene_ = s;
        // dragStep_ needs no reset here, because WaitForDraw zeroes it on the one way into Swipe.
        phase_ = Phase::Settle;
        wait_ = settleFrames;
    }
    return s;
}

void LobbyBot::Step(eng::World& world, AutoplayContext& ctx) {
    LobbyScene* scene = Scene(world);
    if (!scene) return;
    const SceneTrigger* trigger = scene->sceneTrigger.get();
    if (trigger && trigger->loading()) return;
    // Sits below the loading check, so the countdown stands still during a load. A wait of 2 skips
    // two calls and the third one acts.
    if (wait_ > 0) {
        --wait_;
        return;
    }
    CardDrawAnimation* draw = scene->cardDraw.get();
    switch (phase_) {
        case Phase::Settle:
            phase_ = Phase::OpenDrawPage;
            [[fallthrough]];
        case Phase::OpenDrawPage:
            if (!scene->showingDrawPage()) {
                Press(scene->drawTab, ctx);
                wait_ = turnFrames;
            }
            phase_ = Phase::Draw;
            return;
        case Phase::Draw: {
            const DataManager* data = DataManager::Instance();
            // Read before the press, so the choice of the next phase rests on the balance the draw
            // starts from.
            const bool canPay = data && draw && data->GetTickets() >= draw->drawCost;
            if (!Press(scene->drawButton, ctx)) return;
            phase_ = canPay ? Phase::WaitForDraw : Phase::Done;
            // WaitForDraw takes a false isAnimating as the end of the draw, so two frames pass
            // before it first looks.
            wait_ = 2;
            return;
        }
        case Phase::WaitForDraw:
            if (draw && draw->isAnimating) return;
            // Paid out, the final box blinks: show the collection. No blink: the draw was refused
            // (everything owned), and its notice is what there is to see.
            phase_ = draw && draw->blinkingIndex() >= 0 ? Phase::Swipe : Phase::Done;
            dragStep_ = 0;
            wait_ = rewardFrames;
            return;
        case Phase::Swipe: {
            // (160 - 560) / 8 = -50 per move: down at 560 on step 0, moves from 510 to 160 on
            // steps 1 to 8, release at 160 on step 9.
            const float step = (kDragTo - kDragFrom) / kDragSteps;
            if (dragStep_ == 0)
                ctx.PointerDown({kDragFrom, kDragY});
            else if (dragStep_ <= kDragSteps)
                ctx.PointerMove({kDragFrom + step * dragStep_, kDragY});
            else {
                ctx.PointerUp({kDragTo, kDragY});
                phase_ = Phase::WaitForTurn;
                wait_ = turnFrames;
            }
            ++dragStep_;
            return;
        }
        case Phase::WaitForTurn:
            phase_ = Phase::Done;
            return;
        case Phase::Done:
            return;
    }
}

RunReport LobbyBot::Report(eng::World& world) {
    RunReport r;
    r.result = done() ? RunResult::Done : RunResult::Running;
    const LobbyScene* scene = Scene(world);
    const DataManager* data = DataManager::Instance();
    if (data) {
        r.tickets = data->GetTickets();
        r.level = data->GetCurrentLevel();
    }
    // Without a DataManager these two report 0, while tickets and level keep the defaults of
    // RunReport.
    r.extra["power"] = data ? data->GetPower() : 0;
    r.extra["capybaras"] = data ? static_cast<int>(data->GetAllCapybaras().size()) : 0;
    const CardDrawAnimation* draw = scene ? scene->cardDraw.get() : nullptr;
    r.extra["drawn"] = draw && !draw->drawnCapybaraId.empty() ? nlohmann::ordered_json(draw->drawnCapybaraId)
                                                              : nlohmann::ordered_json(nullptr);
    return r;
}

}  // namespace capy
