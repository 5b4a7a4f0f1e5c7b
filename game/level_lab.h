#pragma once
// The level lab: proves the shipped levels by playing them. Every level of --levels is played for
// seeds 1..--seeds by the solver (game/solver_bot.h), headless and without drawing, in two modes:
// "free" (the tools the level gives, no videos) and "videos" (every video offer taken). Each game
// runs in a process of its own (forked), --jobs at a time, so games never share a world and one
// that crashes is reported, not fatal.
//
//   capyclub --lab --levels 1-30 --seeds 50 --jobs 8
//
// writes capyclub-lab.csv (level, seed, mode, result, taps, time used, tools used, videos, one row
// a game) and capyclub-lab.png (the difficulty curve), prints a table a level and the curve checks,
// and exits 4 when a level is won in "videos" mode in fewer than 95 % of its seeds (0 otherwise).
// A sweep too large for one machine runs in shards that are merged afterwards (game/lab_shard.h).
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/game_hooks.h"

namespace capy {

struct LabGame {
    int level = 1;
    uint32_t seed = 1;
    std::string mode;  // "free" or "videos"
};

struct LabResult {
    LabGame game;
    std::string result;     // "victory", "defeat", "running" (ran out of frames), "error", "crash"
    int taps = 0;           // presses of the solver: tiles, tools, slots, pickups and panel buttons
    double timeUsed = 0.0;  // seconds off the level clock
    int toolsUsed = 0;
    int videos = 0;  // rewarded videos watched to the end
    int frames = 0;
    int tickets = 0;  // the save's balance at the end (10 to start, plus the level's payout)
};

// What the lab knows of a level before it plays it.
struct LabLevel {
    int level = 1;
    int tiles = 0;
    int types = 0;
    float reversePercent = 0.0f;
};

// One level's figures over its games of one mode.
struct LabSummary {
    int games = 0;
    int won = 0;
    double medianTimeUsed = 0.0;  // over all games of the level and mode
    double meanToolsUsed = 0.0;
    double meanVideos = 0.0;
    double WinRate() const { return games > 0 ? 100.0 * won / games : 0.0; }
};

inline constexpr double kLabProvenRate = 95.0;  // percent of "videos" games a level must win
inline constexpr double kLabMaxStep = 15.0;     // largest step of free win rate between neighbours
inline constexpr int kLabStepsFrom = 5;         // ... after this level
inline constexpr const char* kLabCsv = "capyclub-lab.csv";
inline constexpr const char* kLabChart = "capyclub-lab.png";
inline constexpr int kLabExitUnproven = 4;

// Runs the lab for `options` (--lab, --levels, --seeds, --jobs). The exit status of the process.
int RunLab(const AppOptions& options, const GameHooks& hooks, std::ostream& out, std::ostream& err);

// The shipped levels (their files under Levels/), in order.
std::vector<LabLevel> ReadLabLevels();
// Plays one game in this process, as a lab worker does.
LabResult PlayLabGame(const LabGame& game, const GameHooks& hooks);
// `results` of one level and mode.
LabSummary Summarize(const std::vector<LabResult>& results, int level, const std::string& mode);
// What the figures say, one line a finding.
struct LabVerdict {
    // Levels won in "videos" mode in fewer than kLabProvenRate percent of their games (the lab fails).
    std::vector<std::string> unproven;
    // Faults of the difficulty curve in "free" mode: a level won more often than the one two before
    // it, or a step of more than kLabMaxStep points between neighbours after level kLabStepsFrom.
    std::vector<std::string> curve;
};
LabVerdict Judge(const std::vector<LabLevel>& levels, const std::vector<LabResult>& results);
// The CSV text of `results`, a header line first.
std::string LabCsv(const std::vector<LabResult>& results);
// Sorts by level, mode, seed: the CSV's order, whatever order the games finished in.
void SortLabResults(std::vector<LabResult>& results);
// Writes capyclub-lab.csv and capyclub-lab.png, prints the table (then `afterTable`) and the
// verdict; the lab's exit status for them.
int ReportLab(const std::vector<LabLevel>& levels, const std::vector<LabResult>& results,
              const std::vector<std::string>& modes, std::ostream& out, std::ostream& err,
              const std::function<void()>& afterTable = {});

}  // namespace capy
