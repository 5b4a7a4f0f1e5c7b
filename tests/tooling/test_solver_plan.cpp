// The solver's planning on hand-made views: what it taps, when a tool or a video is worth it, and
// that it never fills the bar with a tap that finishes nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tooling/solver_plan.h"

namespace {

using capy::PlayerView;
using capy::SolverAction;
using capy::SolverMode;
using Kind = SolverAction::Kind;

constexpr int kMagnet = 0, kShuffle = 1, kClear = 2, kReverse = 3;

// A running level, nothing moving, slots 6 and 7 locked, every tool unlocked with one charge.
// `bar` is the bar's type codes from slot 0 ("" empty); `tiles` the tiles in sight as
// "type@height" ("?" for a back).
PlayerView View(std::vector<std::string> bar, std::vector<std::string> tiles) {
    PlayerView v;
    v.running = true;
    for (size_t i = 0; i < bar.size(); ++i) v.bar[i] = bar[i];
    v.locked[6] = v.locked[7] = true;
    v.freeOnScreen = v.FreeSlots();
    v.tapsAllowed = v.freeOnScreen;
    for (const std::string& t : tiles) {
        const size_t at = t.find('@');
        capy::SeenTile seen;
        seen.type = t.substr(0, at) == "?" ? "" : t.substr(0, at);
        seen.height = at == std::string::npos ? 0.0f : std::stof(t.substr(at + 1));
        v.tiles.push_back(seen);
    }
    for (capy::SeenTool& tool : v.tools) {
        tool.unlocked = true;
        tool.charges = 1;
    }
    return v;
}

PlayerView NoCharges(PlayerView v) {
    for (capy::SeenTool& tool : v.tools) tool.charges = 0;
    return v;
}

struct Case {
    const char* name;
    PlayerView view;
    SolverMode mode;
    SolverAction expected;
};

TEST(SolverPlan, ChoosesTheMoveAPlayerShould) {
    const SolverMode F = SolverMode::Free, V = SolverMode::Videos;
    PlayerView unread = View({"001"}, {"001@0", "001@0"});
    unread.barUnread = true;
    PlayerView windowFull = View({"001", "001"}, {"001@0"});
    windowFull.tapsAllowed = 0;
    PlayerView unlockAsked = NoCharges(View({"001", "002", "003", "004", "005"}, {"006@0"}));
    unlockAsked.unlockAsked = true;
    PlayerView slotsOpen = NoCharges(View({"001", "002", "003", "004", "005", "006", "007"}, {"008@0"}));
    slotsOpen.locked = {};
    slotsOpen.freeOnScreen = slotsOpen.tapsAllowed = 1;
    PlayerView backsInSight = View({"002", "003", "004", "005"}, {"?@0", "?@1", "006@0"});
    backsInSight.tools[kMagnet].charges = 0;
    PlayerView settling = View({"001"}, {"002@0"});
    settling.settlingTiles = 1;
    PlayerView settled = settling;
    settled.settleWaited = true;
    PlayerView settlingFinish = View({"001", "001"}, {"001@0"});
    settlingFinish.settlingTiles = 1;
    // One slot left, no pair, no clear charge: the shuffle only helps while tiles are covered.
    PlayerView allInSight = View({"002", "003", "004", "005", "006"}, {"007@0", "008@0"});
    allInSight.tools[kClear].charges = 0;
    PlayerView someCovered = allInSight;
    someCovered.hiddenTiles = 5;
    // The last tiles lie under a pickup: in free mode it is tapped (and its offer declined) to move it.
    PlayerView underPickup = NoCharges(View({"001", "001"}, {}));
    underPickup.hiddenTiles = 1;
    underPickup.pickups.push_back({100.0f, 100.0f});
    PlayerView pickupNoCover = underPickup;
    pickupNoCover.hiddenTiles = 0;
    const std::vector<Case> cases = {
        // Finishing triples.
        {"the third of a pair", View({"001", "001", "002"}, {"002@0", "001@0"}), F, {Kind::TapTile, 1}},
        {"one tap beats two",
         View({"002", "001", "001"}, {"002@3", "001@0", "002@2"}),
         F,
         {Kind::TapTile, 1}},
        {"three in sight start a triple",
         View({}, {"003@0", "004@1", "003@1", "003@2"}),
         F,
         {Kind::TapTile, 3}},
        {"the highest of a type first", View({"001"}, {"001@0.5", "001@4", "002@9"}), F, {Kind::TapTile, 1}},
        {"a pair's third even in the last slot",
         View({"001", "001", "002", "003", "004"}, {"001@0"}),
         F,
         {Kind::TapTile, 0}},
        // Building towards one while slots are to spare.
        {"pairs a tile of the bar", View({"001"}, {"002@0", "001@0", "003@0"}), F, {Kind::TapTile, 1}},
        {"a back may turn up a pair's third", View({"001", "001"}, {"?@0", "002@0"}), F, {Kind::TapTile, 0}},
        {"starts a type with two in sight", View({}, {"002@0", "003@0", "003@0"}), F, {Kind::TapTile, 1}},
        // Short of slots: a triple that needs more free slots than there are is never begun.
        {"the magnet finishes the first slot's pair",
         View({"001", "001", "002", "003", "004"}, {"006@0", "006@0", "006@0"}),
         F,
         {Kind::UseTool, kMagnet}},
        {"the magnet pulls two when two slots are free",
         View({"002", "003", "004", "005"}, {"006@0"}),
         F,
         {Kind::UseTool, kMagnet}},
        {"the reverse when backs are in sight", backsInSight, F, {Kind::UseTool, kReverse}},
        {"the clear when one slot is left",
         View({"002", "003", "004", "005", "006"}, {"007@0", "008@0"}),
         F,
         {Kind::UseTool, kClear}},
        // Videos: only in "videos" mode.
        {"an empty tool is no tool in free mode: only a tap is left",
         NoCharges(View({"002", "003", "004", "005", "006"}, {"?@0"})),
         F,
         {Kind::TapTile, 0}},
        {"a slot video first in videos mode",
         NoCharges(View({"001", "002", "003", "004", "005"}, {"006@0"})),
         V,
         {Kind::UnlockSlot, -1}},
        {"with the slot video on its way, a tool's video", unlockAsked, V, {Kind::UseTool, kClear}},
        {"no slot left to open", slotsOpen, V, {Kind::UseTool, kClear}},
        // Panels and waiting.
        {"offers are taken with videos",
         [] {
             PlayerView v = View({}, {});
             v.panel = PlayerView::Panel::ToolOffer;
             return v;
         }(),
         V,
         {Kind::AcceptOffer, -1}},
        {"offers are declined without",
         [] {
             PlayerView v = View({}, {});
             v.panel = PlayerView::Panel::UnlockTip;
             return v;
         }(),
         F,
         {Kind::DeclineOffer, -1}},
        {"a pause is resumed",
         [] {
             PlayerView v = View({}, {});
             v.panel = PlayerView::Panel::Pause;
             return v;
         }(),
         F,
         {Kind::Resume, -1}},
        {"a back on its way into the bar is waited for", unread, F, {Kind::Wait, -1}},
        {"tiles still settling are given a moment", settling, F, {Kind::Wait, -1}},
        {"after the moment the plan goes on", settled, F, {Kind::TapTile, 0}},
        {"a triple in sight does not wait for settling tiles", settlingFinish, F, {Kind::TapTile, 0}},
        {"the shuffle while tiles are covered", someCovered, F, {Kind::UseTool, kShuffle}},
        {"no shuffle when every tile is in sight", allInSight, F, {Kind::TapTile, 0}},
        {"a pickup over the last tiles is moved", underPickup, F, {Kind::TapPickup, 0}},
        {"a pickup over nothing is left alone", pickupNoCover, F, {Kind::Wait, -1}},
        {"the tap-rate window is waited out", windowFull, F, {Kind::Wait, -1}},
        {"a full bar takes no tap",
         NoCharges(View({"001", "002", "003", "004", "005", "006"}, {"007@0"})),
         F,
         {Kind::Wait, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolverAction a = capy::PlanNext(c.view, c.mode);
        EXPECT_EQ(static_cast<int>(a.kind), static_cast<int>(c.expected.kind)) << a.why;
        EXPECT_EQ(a.index, c.expected.index) << a.why;
    }
}

TEST(SolverPlan, ATapThatCannotFinishInTheLastSlotIsMarkedDesperate) {
    // One slot left, no pair in the bar: whatever is tapped fills the bar without a triple.
    PlayerView v = NoCharges(View({"001", "002", "003", "004", "005"}, {"006@0", "?@0"}));
    SolverAction a = capy::PlanNext(v, SolverMode::Free);
    EXPECT_EQ(a.kind, Kind::TapTile);
    EXPECT_TRUE(a.desperate);
    // With two left, pairing a tile keeps a pair's third possible: not desperate. A lone new type
    // leaves one slot and no pair: desperate.
    v = NoCharges(View({"001", "002", "003", "004"}, {"002@0"}));
    a = capy::PlanNext(v, SolverMode::Free);
    EXPECT_EQ(a.kind, Kind::TapTile);
    EXPECT_FALSE(a.desperate);
    v = NoCharges(View({"001", "002", "003", "004"}, {"005@0"}));
    a = capy::PlanNext(v, SolverMode::Free);
    EXPECT_EQ(a.kind, Kind::TapTile);
    EXPECT_TRUE(a.desperate);
}

}  // namespace
