#pragma once
// SolverBot: plays the puzzle scene as a player would, through the same pointer path, at a
// player's pace. Whenever it is ready for its next move it reads the scene's PlayerView (what a
// player sees, never the types of covered or face-down tiles), asks PlanNext what to do, and
// presses the tile, tool, slot, pickup or panel button at its screen point.
//
// The pace is a player's: a tile tap takes baseThinkSeconds plus thinkPerTileSeconds for every
// tile in sight (a fuller board takes longer to read), up to maxThinkSeconds; a tool or a video
// is watched until it is done. Time used on the level clock is therefore what a steady player
// would use, and the victory reward (800 / 600 / 400) follows from it.
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "host/game_hooks.h"
#include "tooling/solver_plan.h"

namespace eng {
class World;
}  // namespace eng

namespace capy {

class PuzzleScene;

class SolverBot {
  public:
    explicit SolverBot(SolverMode mode) : mode_(mode) {}

    float baseThinkSeconds = 0.8f;       // a tap on an easy board
    float thinkPerTileSeconds = 0.025f;  // and this much more per tile in sight
    float maxThinkSeconds = 2.6f;
    float lookAgainSeconds = 0.1f;  // waiting for the board: looks again this soon
    float toolRestSeconds = 3.0f;   // a tool just pressed is not pressed again this soon
    float slotVideoSeconds = 4.0f;  // a slot video asked for is given this long to open its slot
    float lastHopeSeconds = 3.0f;   // looks this long for a way out before a tap that likely loses
    float settleSeconds = 1.0f;     // waits this long at most for tiles still moving to lie still

    // One frame's turn: maybe one press through `ctx`.
    void Step(eng::World& world, AutoplayContext& ctx);

    SolverMode mode() const { return mode_; }
    int tileTaps() const { return tileTaps_; }
    int toolsUsed() const { return toolsUsed_; }
    // Adds "mode", "tile_taps", "tools_used" and "videos" (rewarded videos watched to the end) to a
    // run report's members.
    void AddStats(nlohmann::ordered_json& extra) const;

  private:
    void Do(const SolverAction& action, const PlayerView& view, PuzzleScene& scene, AutoplayContext& ctx,
            double now);

    SolverMode mode_;
    eng::Ref<PuzzleScene> scene_;
    double nextAt_ = 0.0;  // game time of the next look
    std::array<double, 4> toolRestUntil_{};
    double unlockAskedUntil_ = -1.0;
    double hopelessSince_ = -1.0;  // game time a losing tap was first all that was left
    double settleSince_ = -1.0;    // game time the wait for settling tiles began
    int tileTaps_ = 0;
    int toolsUsed_ = 0;
};

// The puzzle's run report with "time_used" (seconds off the level clock) added, and the solver's
// members too when the solver played (`solverPlayed`: --autoplay).
RunReport SolverRunReport(eng::World& world, const SolverBot& bot, bool solverPlayed);

}  // namespace capy
