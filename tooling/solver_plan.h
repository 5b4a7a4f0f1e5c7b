#pragma once
// The solver's planning, a pure function of what a player sees (PlayerView) and of the mode it
// plays in. It looks ahead over the slot bar under the placement rules: which taps finish a triple
// with tiles in sight, which ones keep enough slots free to go on, and when a tool, a slot video or
// a pickup is worth it instead.
//
// In order:
//   1. finish a triple with tiles in sight, fewest taps first (a tap that needs more free slots
//      than the bar has is never made);
//   2. with slots to spare, build towards one: pair a tile in the bar, start a type with two in
//      sight, turn up a face-down tile, else take the top tile of the pile; high tiles first, they
//      uncover others;
//   3. short of slots: the magnet when it finishes the first slot's type, a slot video, the
//      reverse when face-down tiles are in sight, the clear when the bar is nearly full, the
//      shuffle; an empty tool only through its video, and videos only in "videos" mode;
//   4. else the least bad tap (one that can still finish a triple), or wait.
// Open panels are answered first: the slot and tool offers are taken in "videos" mode and declined
// in "free" mode, a pause is resumed.
#include <string>

#include "tooling/player_view.h"

namespace capy {

enum class SolverMode {
    Free,    // the tools the level gives; every video declined
    Videos,  // every video offer taken: slot videos, empty tools, pickups
};

// "free" or "videos"; false for anything else.
bool ParseSolverMode(const std::string& text, SolverMode& mode);
const char* SolverModeName(SolverMode mode);

struct SolverAction {
    enum class Kind {
        Wait,          // nothing worth doing now
        TapTile,       // view.tiles[index]
        UseTool,       // tool `index` (0 magnet, 1 shuffle, 2 clear, 3 reverse)
        UnlockSlot,    // press the next locked slot (a video opens it)
        TapPickup,     // view.pickups[index]
        AcceptOffer,   // the open slot or tool offer: watch the video
        DeclineOffer,  // the open slot or tool offer: no thanks
        Resume,        // the pause panel's resume
    };
    Kind kind = Kind::Wait;
    int index = -1;
    const char* why = "";  // one short reason, for logs and tests
    // A tap that most likely loses the level: nothing safe is left. A player looks a while longer
    // before making it.
    bool desperate = false;

    bool operator==(const SolverAction& o) const { return kind == o.kind && index == o.index; }
};

// The next action for `view`. Pure: the same view and mode always give the same action.
SolverAction PlanNext(const PlayerView& view, SolverMode mode);

}  // namespace capy
