#pragma once
// The whole of capyclub behind main(): options, the choice of window or headless (the platform's
// decision, game/platform/platform.h), the run.
#include <chrono>
#include <ostream>

#include "app/game_hooks.h"

namespace capy {

// Runs capyclub with argv; messages go to `out` (the headless summary is its last line) and
// `err`. Answers the exit code: 0 done, 1 a run that failed to write what it was asked to, 2 bad
// options.
int AppMain(int argc, const char* const* argv, const GameHooks& hooks, std::ostream& out, std::ostream& err,
            std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now());

}  // namespace capy
