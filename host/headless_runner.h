#pragma once
// The headless runner: the game without a window. The clock advances exactly 1/60 s a frame and
// frames run back to back, never waiting for real time. Each frame: the autoplay hook (with
// --autoplay), World::Tick (timed), the run report; the run ends after --frames frames, when the
// report's result leaves Running and the scene has finished showing it, or when the world asks
// to quit. Then the last frame is written as a screenshot (unless --no-render) and the application
// quits (the store is saved).
#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/app_options.h"
#include "host/game_hooks.h"

namespace capy {

struct HeadlessResult {
    // 0 done; 1 when a screenshot was asked for and could not be written, the save failed, or a frame's
    // report said a file it was asked for (an export) could not be written;
    // 3 when the result is Error (the scene could not be played, such as a level that cannot be dealt).
    int exitCode = 0;
    // One line of JSON for the last line of stdout: result, scene, level, taps, tickets, time_left,
    // frames, frame_ms_median, frame_ms_p99, startup_ms, seed, render, screenshot, store_saved, then
    // the active scene's own members (RunReport::extra).
    nlohmann::ordered_json summary;
};

class GameHost;

// Optional hooks into the frames of a headless run: what --record and --replay need.
struct HeadlessFrameHooks {
    std::function<void(GameHost&, AutoplayContext&)> started;  // the host is built, no frame ran yet
    std::function<void(int frame, GameHost&)> beforeTick;      // after the bot's turn, before World::Tick
    std::function<void(int frame, GameHost&)> afterTick;
    std::function<void(GameHost&, const RunReport&)> finished;  // after the last frame, before quitting
    bool runAllFrames = false;  // every --frames frame, whatever the result (a replay keeps its length)
};

// What a run measured, for its summary.
struct RunFigures {
    int frames = 0;
    double frameMsMedian = 0.0;
    double frameMsP99 = 0.0;
    double startupMs = 0.0;
    std::string screenshot;  // the file written; empty: none
    bool saved = false;
};
// Whether a run whose latest report is `report` is over: its result left "running" and the scene has
// finished showing it (or gave up settling after 2 s). `settleFrames` counts the settling frames.
bool RunEnded(const RunReport& report, int& settleFrames);

// The summary of a run that ended with `report` (the fields HeadlessResult::summary lists); a window
// run that ends by the same rules (a web page's automated run) reports the same.
nlohmann::ordered_json RunSummary(const RunReport& report, const AppOptions& options, int autoplayTaps,
                                  GameHost& host, const RunFigures& figures);

// Runs a headless game with `options` (headless is implied). `processStart` is when the process
// began, for "startup_ms".
HeadlessResult RunHeadless(
    const AppOptions& options, const GameHooks& hooks,
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now(),
    const HeadlessFrameHooks* frameHooks = nullptr);

}  // namespace capy
