#pragma once
// How a run stands, as a scene reports it to the host. The headless summary and the state hash of
// replays write the lower-case names ("victory", ...).
#include <string_view>

#include <nlohmann/json.hpp>

namespace capy {

enum class RunResult {
    Running,  // still playing
    Victory,  // the puzzle's level was won
    Defeat,   // the puzzle's level was lost
    Error,    // the scene could not be played (a level that cannot be dealt): a headless run exits 3
    Done,     // a bot has done what it came for (the lobby, the music stage)
    Quit,     // the player left the game (the start screens)
};

constexpr std::string_view RunResultName(RunResult r) {
    switch (r) {
        case RunResult::Running:
            return "running";
        case RunResult::Victory:
            return "victory";
        case RunResult::Defeat:
            return "defeat";
        case RunResult::Error:
            return "error";
        case RunResult::Done:
            return "done";
        case RunResult::Quit:
            return "quit";
    }
    return "running";
}

// In JSON a result is its name, never its number.
NLOHMANN_JSON_SERIALIZE_ENUM(RunResult, {{RunResult::Running, "running"},
                                         {RunResult::Victory, "victory"},
                                         {RunResult::Defeat, "defeat"},
                                         {RunResult::Error, "error"},
                                         {RunResult::Done, "done"},
                                         {RunResult::Quit, "quit"}})

}  // namespace capy
