#pragma once
// AppOptions: the command line of capyclub. Parsing never exits the process: it answers the options
// or an error text, and main decides (bad options exit 2).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace capy {

struct AppOptions {
    bool headless = false;         // --headless: no window, the fixed 1/60 s clock, a JSON summary
    bool autoplay = false;         // --autoplay: the bots play (the solver in the puzzle)
    int level = 1;                 // --level N: the puzzle level to play (1-based)
    bool levelGiven = false;       // --level was on the command line (else the saved level is played)
    std::optional<uint32_t> seed;  // --seed S; default: time-based in a window, 1 headless
    std::optional<int>
        frames;                // --frames N; default: until quit in a window, kDefaultHeadlessFrames headless
    std::string screenshot;    // --screenshot FILE.png: the last frame (empty: the mode's default)
    std::string store;         // --store FILE: the key-value store file (empty: the mode's default)
    bool noRender = false;     // --no-render: headless without drawing (no screenshot)
    std::optional<int> scene;  // --scene N: open scene N first (0 start, 1 lobby, 2 music stage, 3 puzzle)
    // --log-level error|warning|info: engine log lines of that level and up go to stderr in every
    // mode; unset keeps each mode's default (everything in a window, warnings and up headless).
    std::optional<eng::LogLevel> logLevel;
    // --channel N: the store the desktop store simulator plays (0 none, 1 OPPO, 2 vivo, 3 Huawei,
    // 4 Ohayoo, 5 Xiaomi); unset: 0.
    std::optional<int> channel;
    std::string storeScript;  // --store-script FILE: how the simulated store answers (JSON; empty: defaults)
    std::string exportWav;    // --export-wav FILE.wav: the music stage renders each finished recording there
    std::string replayCode;   // --replay-code CODE: the music stage opens and plays this share code
    bool help = false;        // --help
    bool version = false;     // --version

    // --autoplay=free|videos: the puzzle's solver plays with the tools the level gives (free) or
    // taking every video offer (videos). Empty: plain --autoplay, which is videos.
    std::string solverMode;
    // --lab[=free|videos]: the level lab plays levels with the solver, headless, and writes a CSV and
    // a chart; both modes unless one is named (labMode empty).
    bool lab = false;
    std::string labMode;
    // --levels A-B (or N): the levels the lab plays; labLastLevel 0 goes up to the last shipped one.
    int labFirstLevel = 1;
    int labLastLevel = 0;
    // --seeds N: the lab plays seeds 1..N of every level and mode.
    int labSeeds = kDefaultLabSeeds;
    // --jobs J: games the lab plays at once (0: one per available core).
    int labJobs = 0;
    // --shard K/N: the lab plays only shard K (1..N) of its games and writes them to
    // capyclub-lab-K-of-N.csv; --shard N takes K from the job index of a batch system
    // (JOB_COMPLETION_INDEX, SLURM_ARRAY_TASK_ID). labShards 0: no sharding; labShard 0: from the index.
    int labShard = 0;
    int labShards = 0;
    // --lab-merge DIR: no games; the shard files in DIR make the lab's table, CSV and chart.
    std::string labMerge;
    // --record FILE: the run's seed, level and pointer events, for --replay.
    std::string record;
    // --replay FILE: plays a recorded run back and checks it ends in the same state.
    std::string replay;

    // 60 s of game at 60 frames a second.
    static constexpr int kDefaultHeadlessFrames = 3600;
    // Written in the current folder by a headless run that draws and was given no --screenshot.
    static constexpr const char* kDefaultScreenshot = "capyclub-screenshot.png";
    // Scene numbers --scene accepts.
    static constexpr int kLastScene = 3;
    // Store channels --channel accepts.
    static constexpr int kLastChannel = 5;
    // Seeds the lab plays of each level and mode unless --seeds says otherwise.
    static constexpr int kDefaultLabSeeds = 50;

    // The seed the run uses: --seed, else 1 headless, else `timeSeed`.
    uint32_t SeedFor(bool headlessRun, uint32_t timeSeed) const;
    // Frames the run lasts: --frames, else kDefaultHeadlessFrames headless, else 0 (until quit).
    int FramesFor(bool headlessRun) const;
    // The lowest log level printed on stderr: --log-level, else the mode's default.
    eng::LogLevel LogLevelFor(bool headlessRun) const;
    // The screenshot a headless run writes: --screenshot, else the default unless --no-render.
    std::string ScreenshotFor(bool headlessRun) const;
};

struct ParsedOptions {
    AppOptions options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

// Parses argv[1..] (argv[0] is skipped). Options take their value as the next word or after '='
// ("--level 3", "--level=3"); a later copy of an option replaces an earlier one.
ParsedOptions ParseAppOptions(const std::vector<std::string_view>& args);
ParsedOptions ParseAppOptions(int argc, const char* const* argv);

// The --help text: one line per option.
std::string HelpText();

}  // namespace capy
