#include "tooling/solver_plan.h"

#include <algorithm>
#include <vector>

namespace capy {

namespace {

using Kind = SolverAction::Kind;

constexpr int kMagnet = 0;
constexpr int kShuffle = 1;
constexpr int kClear = 2;
constexpr int kReverse = 3;

// Free slots a tap that finishes nothing must leave: with two free, a pair in the bar can still
// take its third, and the bar is never one tap from full.
constexpr int kReserve = 2;

struct Group {
    const std::string* type = nullptr;
    std::vector<int> tiles;  // indices into view.tiles, highest first
};

SolverAction Act(Kind kind, int index, const char* why, bool desperate = false) {
    return SolverAction{kind, index, why, desperate};
}

// How high a tile lies among those in sight, 0 (lowest) to 1 (highest).
float Dig(const PlayerView& v, int tile, float low, float high) {
    return high > low ? (v.tiles[static_cast<size_t>(tile)].height - low) / (high - low) : 0.0f;
}

}  // namespace

bool ParseSolverMode(const std::string& text, SolverMode& mode) {
    if (text == "free") {
        mode = SolverMode::Free;
        return true;
    }
    if (text == "videos") {
        mode = SolverMode::Videos;
        return true;
    }
    return false;
}

const char* SolverModeName(SolverMode mode) {
    return mode == SolverMode::Free ? "free" : "videos";
}

SolverAction PlanNext(const PlayerView& v, SolverMode mode) {
    const bool videos = mode == SolverMode::Videos;
    switch (v.panel) {
        case PlayerView::Panel::UnlockTip:
        case PlayerView::Panel::ToolOffer:
            return videos ? Act(Kind::AcceptOffer, -1, "offer: take the video")
                          : Act(Kind::DeclineOffer, -1, "offer: no videos");
        case PlayerView::Panel::Pause:
            return Act(Kind::Resume, -1, "paused");
        case PlayerView::Panel::Result:
        case PlayerView::Panel::Dialog:
            return Act(Kind::Wait, -1, "a panel is up");
        case PlayerView::Panel::None:
            break;
    }
    if (!v.running) return Act(Kind::Wait, -1, "level not running");
    if (v.dealing || v.toolBusy || v.videoPlaying || v.barUnread) return Act(Kind::Wait, -1, "board busy");

    // What is in sight, by type; tiles of a type highest first (they uncover the most).
    std::vector<Group> groups;
    std::vector<int> backs;
    float low = 0.0f, high = 0.0f;
    for (size_t i = 0; i < v.tiles.size(); ++i) {
        const SeenTile& t = v.tiles[i];
        low = i == 0 ? t.height : std::min(low, t.height);
        high = i == 0 ? t.height : std::max(high, t.height);
        if (t.type.empty()) {
            backs.push_back(static_cast<int>(i));
            continue;
        }
        auto g =
            std::find_if(groups.begin(), groups.end(), [&t](const Group& x) { return *x.type == t.type; });
        if (g == groups.end()) {
            groups.push_back({&t.type, {}});
            g = groups.end() - 1;
        }
        g->tiles.push_back(static_cast<int>(i));
    }
    const auto higher = [&v](int a, int b) {
        return v.tiles[static_cast<size_t>(a)].height > v.tiles[static_cast<size_t>(b)].height;
    };
    for (Group& g : groups) std::stable_sort(g.tiles.begin(), g.tiles.end(), higher);
    std::stable_sort(backs.begin(), backs.end(), higher);

    const int free = v.FreeSlots();
    const bool canTap = v.tapsAllowed > 0;
    int pairs = 0;
    int held = 0;
    for (int i = 0; i < kViewSlots; ++i) {
        const std::string& t = v.bar[static_cast<size_t>(i)];
        if (t.empty()) continue;
        ++held;
        if ((i == 0 || v.bar[static_cast<size_t>(i - 1)] != t) && v.InBar(t) == 2) ++pairs;
    }

    // 1. A triple the tiles in sight finish: fewest taps first, then the type with most to spare.
    const Group* finish = nullptr;
    int finishNeed = 0;
    for (const Group& g : groups) {
        const int need = 3 - v.InBar(*g.type);
        const int have = static_cast<int>(g.tiles.size());
        if (need < 1 || have < need || need > free) continue;
        const bool better = !finish || need < finishNeed ||
                            (need == finishNeed && have > static_cast<int>(finish->tiles.size()));
        if (better) {
            finish = &g;
            finishNeed = need;
        }
    }
    if (finish) {
        if (!canTap) return Act(Kind::Wait, -1, "tap-rate window full");
        return Act(Kind::TapTile, finish->tiles.front(), "finishes a triple");
    }

    // Nothing finishes now: tiles still settling after the last tap may show a match once they lie
    // still, so they are given a moment before anything else is spent.
    if (v.settlingTiles > 0 && !v.settleWaited) return Act(Kind::Wait, -1, "tiles settle");

    // 2. Building towards a triple, while slots are to spare.
    int bestTile = -1;
    float bestScore = 0.0f;
    const char* bestWhy = "";
    const auto consider = [&](int tile, float base, const char* why) {
        const float score = base + 20.0f * Dig(v, tile, low, high);
        if (bestTile < 0 || score > bestScore) {
            bestTile = tile;
            bestScore = score;
            bestWhy = why;
        }
    };
    for (const Group& g : groups) {
        const int inBar = v.InBar(*g.type);
        const int seen = static_cast<int>(g.tiles.size());
        if (inBar == 1)
            consider(g.tiles.front(), 60.0f, "pairs a tile in the bar");
        else if (inBar == 0 && seen >= 2)
            consider(g.tiles.front(), 45.0f, "starts a type with two in sight");
        else if (inBar == 0)
            consider(g.tiles.front(), 15.0f, "a lone tile");
    }
    // A back may be the third of a pair in the bar; it shows its face once tapped.
    if (!backs.empty()) consider(backs.front(), 35.0f + 5.0f * static_cast<float>(pairs), "turns up a back");
    const int setupTile = bestTile;
    const char* setupWhy = bestWhy;
    if (setupTile >= 0 && free > kReserve) {
        if (!canTap) return Act(Kind::Wait, -1, "tap-rate window full");
        return Act(Kind::TapTile, setupTile, setupWhy);
    }

    // 3. Short of slots: a tool, a slot video or a pickup.
    const auto usable = [&](int tool) {
        const SeenTool& t = v.tools[static_cast<size_t>(tool)];
        return t.unlocked && !t.resting && (t.charges > 0 || videos);
    };
    const std::string& first = v.bar[0];
    if (!first.empty() && usable(kMagnet)) {
        const int needed = 3 - v.InBar(first);
        if (needed <= free && needed <= v.freeOnScreen && needed <= v.tapsAllowed)
            return Act(Kind::UseTool, kMagnet, "the magnet finishes the first slot's type");
    }
    const bool anyLocked = std::any_of(v.locked.begin(), v.locked.end(), [](bool b) { return b; });
    if (videos && anyLocked && !v.unlockAsked) return Act(Kind::UnlockSlot, -1, "a slot video");
    if (backs.size() >= 2 && usable(kReverse)) return Act(Kind::UseTool, kReverse, "turns the backs up");
    // With a pair waiting and a slot to spare, a back may well be its third: cheaper than a tool.
    if (free >= 2 && pairs > 0 && !backs.empty() && canTap)
        return Act(Kind::TapTile, backs.front(), "a back may be a pair's third");
    if (held >= 2 && free <= 1 && usable(kClear)) return Act(Kind::UseTool, kClear, "empties a full bar");
    // Shuffling changes which tiles lie on top: worth it only while some are covered.
    if (v.hiddenTiles > 0 && v.tiles.size() >= 2 && usable(kShuffle))
        return Act(Kind::UseTool, kShuffle, "new tiles on top");
    if (held >= 2 && pairs == 0 && usable(kClear))
        return Act(Kind::UseTool, kClear, "empties a bar of singles");
    if (videos && !v.pickups.empty()) return Act(Kind::TapPickup, 0, "a pickup's tool");

    // 4. The least bad tap: one more tile while two slots are free; with one left only a back that
    // may finish a pair. A hopeless bar is played out rather than sat out on the clock.
    if (!canTap || free == 0) return Act(Kind::Wait, -1, "no room");
    if (free >= 2 && setupTile >= 0) {
        // One slot left afterwards takes only a pair's third: without a pair then, the bar is stuck.
        const std::string& type = v.tiles[static_cast<size_t>(setupTile)].type;
        const bool makesPair = !type.empty() && v.InBar(type) == 1;
        return Act(Kind::TapTile, setupTile, setupWhy, pairs == 0 && !makesPair);
    }
    if (!backs.empty() && pairs > 0)
        return Act(Kind::TapTile, backs.front(), "a back, hoping for a pair's third", true);
    if (setupTile >= 0) return Act(Kind::TapTile, setupTile, "nothing better", true);
    // Tiles left but none in sight: a pickup may lie on them. Tapping it and saying no to its
    // offer drops it elsewhere. Only once the board has stayed so a while (as a desperate move).
    if (v.hiddenTiles > 0 && v.settlingTiles == 0 && !v.pickups.empty())
        return Act(Kind::TapPickup, 0, "moves a pickup off covered tiles", true);
    return Act(Kind::Wait, -1, "nothing in sight");
}

}  // namespace capy
