#pragma once
// Exact replays. --record FILE keeps what a run needs to be played again (its seed, level, scene,
// store channel, the calendar time it started at, the store's contents before it, and every pointer
// and pause event with the frame it was delivered in) and, to check a replay, the low byte of the
// game's state hash after every frame plus the whole hash and the summary at the end. --replay FILE
// plays it back headless on the fixed 1/60 s clock and says whether it ended in the same state, or
// which frame first differs. A bug report is then one small file (JSON):
//
//   {"format":"capyclub-replay","version":1,"seed":7,"level":3,"level_given":true,"scene":null,
//    "channel":0,"autoplay":"videos","clock":"2025-03-01T10:00:00+08:00","store":{"GameData":"..."},
//    "events":[[120,"down",312.5,640.25],[120,"up",312.5,640.25],...],
//    "frames":4211,"hashes":"9fe0...","final":{"hash":"3c1d...","result":"victory",...}}
//
// Frame numbers count the frames ticked before the event was delivered (0 for the first frame).
// Runs are recorded on the fixed 1/60 s clock, in a window too, so they replay frame for frame.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "host/app_options.h"
#include "host/game_hooks.h"

namespace eng {
class World;
}

namespace capy {

class GameHost;

struct RecordedEvent {
    using Kind = InputKind;
    int frame = 0;
    Kind kind = Kind::Down;
    glm::vec2 position{0.0f};  // logical screen points, y up (pointer events only)
};

struct RunRecording {
    static constexpr int kVersion = 1;

    uint32_t seed = 1;
    int level = 1;
    bool levelGiven = false;
    std::optional<int> scene;
    int channel = 0;
    std::string
        autoplay;  // who pressed: "autoplay" (--autoplay), "free" or "videos" (--autoplay=MODE), "" a person
    std::string clock;  // the calendar date-time the run started at (DateTime text)
    nlohmann::ordered_json store = nlohmann::ordered_json::object();  // key -> int, float or text
    std::vector<RecordedEvent> events;
    std::vector<uint8_t> frameHashes;  // low byte of the state hash after each frame
    uint64_t finalHash = 0;            // the whole hash after the last frame
    nlohmann::ordered_json final = nlohmann::ordered_json::object();  // result, level, time_left, tickets

    int frames() const { return static_cast<int>(frameHashes.size()); }
    nlohmann::ordered_json ToJson() const;
    // Reads a recording; nullopt with `error` saying what is wrong.
    static std::optional<RunRecording> FromJson(const nlohmann::ordered_json& j, std::string& error);
    // Reads a recording from the text of a file (at most 64 MiB, as Load); nullopt with `error`.
    static std::optional<RunRecording> FromText(std::string_view text, std::string& error);
    bool Save(const std::filesystem::path& path, std::string& error) const;
    static std::optional<RunRecording> Load(const std::filesystem::path& path, std::string& error);
};

// Collects a run while it plays: the events as the frame loop delivers them, a hash after every frame.
class RunRecorder {
  public:
    // Starts a recording of a run with `options` and `seed`, begun at calendar time `clock`, whose
    // store held `store` before the run.
    RunRecorder(const AppOptions& options, uint32_t seed, std::string clock, nlohmann::ordered_json store);

    // The frame the next events are delivered in.
    void SetFrame(int frame) { frame_ = frame; }
    void Pointer(RecordedEvent::Kind kind, glm::vec2 position);
    void ApplicationPause(bool paused);
    // After each frame: the low byte of the state hash.
    void FrameDone(eng::World& world);
    // After the last frame: the whole hash and the run's report; then writes `path`. False (with
    // `error`) when the file could not be written.
    bool Finish(eng::World& world, const RunReport& report, const std::filesystem::path& path,
                std::string& error);

    const RunRecording& recording() const { return recording_; }

  private:
    RunRecording recording_;
    int frame_ = 0;
};

// The store file's entries as a JSON object (key -> int, float or text); empty when the file does
// not exist yet. Read before the host opens the file.
nlohmann::ordered_json ReadStoreEntries(const std::filesystem::path& path);
// Writes `entries` (as ReadStoreEntries answers them) into a new store file at `path`.
bool WriteStoreEntries(const std::filesystem::path& path, const nlohmann::ordered_json& entries);
// The state hash of the world's game (AppHooks::stateHash), 0 when the game has none.
uint64_t StateHashOf(eng::World& world);

// How a replay compares with its recording.
struct ReplayVerdict {
    bool same = true;
    int firstDifferentFrame = -1;  // the first frame whose state differs, -1 when none does
    uint64_t recordedHash = 0, replayedHash = 0;
    std::string Describe() const;
};

// Plays a recording back: delivers its events in their frames and compares the hashes.
class ReplayPlayer {
  public:
    explicit ReplayPlayer(RunRecording recording) : recording_(std::move(recording)) {}

    // Before frame `frame` ticks: its recorded pointer events into the interface, its pause events
    // to the world.
    void BeforeTick(int frame, GameHost& host);
    // After frame `frame`: its state against the recorded byte.
    void AfterTick(int frame, eng::World& world);
    // After the last frame.
    ReplayVerdict Finish(eng::World& world);
    const RunRecording& recording() const { return recording_; }

  private:
    RunRecording recording_;
    size_t next_ = 0;
    int firstDifferent_ = -1;
};

struct HeadlessResult;

// A headless run with --record: as RunHeadless, and the recording written to options.record
// (exit status 1 and a line on `err` when it could not be). The summary gets "recording".
HeadlessResult RunHeadlessRecorded(const AppOptions& options, const GameHooks& hooks,
                                   std::chrono::steady_clock::time_point processStart, std::ostream& err);

// --replay FILE: loads the recording and plays it back headless (exit 5 when it differs, 2 when the
// file cannot be read). The summary line gets "replay" ("same" or "differs") and "first_difference".
int RunReplay(const AppOptions& options, const GameHooks& hooks, std::ostream& out, std::ostream& err);
inline constexpr int kReplayDiffersExit = 5;

}  // namespace capy
