#pragma once
// GameConfig: what the game's code reads of the command line. The host's own settings (frames,
// screenshot, store file, log level, recording) stay in AppOptions, which extends this.
#include <optional>
#include <string>

namespace capy {

struct GameConfig {
    bool headless = false;     // --headless: no window, the fixed 1/60 s clock, a JSON summary
    bool autoplay = false;     // --autoplay: the bots play (the solver in the puzzle)
    int level = 1;             // --level N: the puzzle level to play (1-based)
    bool levelGiven = false;   // --level was on the command line (else the saved level is played)
    std::optional<int> scene;  // --scene N: open scene N first (0 start, 1 lobby, 2 music stage, 3 puzzle)
    // --channel N: the store the desktop store simulator plays (0 none, 1 OPPO, 2 vivo, 3 Huawei,
    // 4 Ohayoo, 5 Xiaomi); unset: 0.
    std::optional<int> channel;
    std::string storeScript;  // --store-script FILE: how the simulated store answers (JSON; empty: defaults)
    std::string exportWav;    // --export-wav FILE.wav: the music stage renders each finished recording there
    std::string replayCode;   // --replay-code CODE: the music stage opens and plays this share code
    // --autoplay=free|videos: the puzzle's solver plays with the tools the level gives (free) or
    // taking every video offer (videos). Empty: plain --autoplay, which is videos.
    std::string solverMode;

    // Scene numbers --scene accepts.
    static constexpr int kLastScene = 3;
    // Store channels --channel accepts.
    static constexpr int kLastChannel = 5;

    bool operator==(const GameConfig&) const = default;
};

}  // namespace capy
