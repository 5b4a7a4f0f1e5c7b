#pragma once
// The whole of capyclub behind main(): options, the choice of window or headless, the run.
#include <chrono>
#include <ostream>

#include "host/game_hooks.h"

namespace capy {

// True when a desktop session is there to open a window in (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplayEnvironment();

// True when SDL's video driver puts windows on a real display (not its dummy or offscreen driver).
bool VideoDriverShowsWindows();

// Runs capyclub with argv; messages go to `out` (the headless summary is its last line) and
// `err`. Answers the exit code: 0 done, 1 a run that failed to write what it was asked to, 2 bad
// options.
int AppMain(int argc, const char* const* argv, const GameHooks& hooks, std::ostream& out, std::ostream& err,
            std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now());

}  // namespace capy
