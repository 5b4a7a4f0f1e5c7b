/*
 * Finds screen points for presses and sums up a puzzle run from the scene, its level clock and the
 * save data, leaving the report's defaults where one of them is absent.
 */
#include "tooling/autoplay_bot.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle_scene.h"
#include "progress/data_manager.h"
#include "puzzle/game_center.h"
#include "tooling/player_view.h"

namespace capy {

glm::vec2 AutoplayBot::ScreenCentre(const eng::GameObject& element) {
    return eng::FrameOf(element).ScreenRect().center();
}

bool AutoplayBot::Reachable(eng::World& world, const Brick& brick, glm::vec2& screenPoint) {
    return PressReaches(world, brick, screenPoint);
}

RunReport PuzzleRunReport(eng::World& world) {
    RunReport r;
    PuzzleScene* scene = world.FindObjectOfType<PuzzleScene>();
    if (scene) {
        r.result = scene->result();
        r.level = scene->levelPlayed();
        // True between the run's end and its result panel showing; a run still going, or one whose
        // result is up, is not settling.
        r.settling = r.result != RunResult::Running && !scene->ResultShown();
        if (GameCenter* center = scene->gameCenter.get()) {
            r.timeLeft = center->GetCurrentTime();
            if (r.result == RunResult::Error) r.extra["error"] = center->levelError;
        }
    }
    if (DataManager* dm = DataManager::Instance()) r.tickets = dm->GetTickets();
    return r;
}

}  // namespace capy
