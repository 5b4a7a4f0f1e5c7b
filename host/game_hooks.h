#pragma once
// The seams where the game plugs into the host: a scene registrar, a run report and an autoplay bot.
//
//   hooks.registrar = capy::RegisterGameScenesWithBots;   // registers scenes 0..3 (and may load one)
//
// The registrar may also reach the other two hooks through the world, so the game needs only one
// entry point: world.GetSystem<capy::AppHooks>()->report = ...;
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/engine_system.h"
#include "host/app_options.h"
#include "host/game_config.h"
#include "host/run_result.h"

namespace eng {
class UiSystem;
class World;
}  // namespace eng

namespace capy {

class RunRecorder;

// The input events of a run that a recording keeps: pointer presses, moves and releases, and the
// application going to the background and back.
enum class InputKind { Down, Move, Up, Pause, Resume };

// Registers the game's scenes in a fresh world, before the first frame. The host then loads scene
// 0 unless the registrar loaded one itself (between frames LoadScene switches at once), which is
// how a headless run can go straight to the puzzle (scene 3) at options.level.
using SceneRegistrar = void (*)(eng::World&, const GameConfig&);

// What the game says about the run, read after every headless frame.
struct RunReport {
    RunResult result = RunResult::Running;  // anything but Running ends a headless run
    int scene = -1;                         // the active scene; filled in by AppHooks::Report
    int level = 0;                          // 0: the host reports --level
    int taps = 0;                           // 0: the host reports the taps its autoplay injected
    int tickets = 0;
    double timeLeft = 0;  // seconds on the level clock
    // A file the run was asked to write (an --export-wav) could not be written. Once a frame reports
    // it, the headless run exits with status 1, as for a screenshot that could not be written.
    bool outputFailed = false;
    // True while the scene is still bringing up its result (a panel fading in): a headless run goes
    // on a little so its last frame shows it.
    bool settling = false;
    // Members of the scene's own ("power", "capybaras", ...), appended to the headless summary in
    // this order after the common ones.
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
};

// Handed to the autoplay hook each frame: presses at screen points go through the UiSystem, the
// same path as the mouse, and are delivered at step 1 of the coming Tick.
class AutoplayContext {
  public:
    AutoplayContext(eng::UiSystem* ui, const GameConfig& options) : ui_(ui), options_(options) {}

    // A press and release at `screenPoint` (logical pixels, origin bottom-left, y up); one tap.
    void Tap(glm::vec2 screenPoint);
    // Raw pointer events, for drags; PointerDown counts one tap.
    void PointerDown(glm::vec2 screenPoint);
    void PointerMove(glm::vec2 screenPoint);
    void PointerUp(glm::vec2 screenPoint);

    // Presses injected so far in this run.
    int taps() const { return taps_; }
    // Frames ticked before the current call (0 on the first).
    int frame() const { return frame_; }
    const GameConfig& options() const { return options_; }
    // False when the world has no interface system (then presses are dropped, with one warning).
    bool canPress() const { return ui_ != nullptr; }

    void SetFrame(int frame) { frame_ = frame; }
    // Every press from now on is also written into `recorder` (--record); nullptr stops that.
    void SetRecorder(RunRecorder* recorder) { recorder_ = recorder; }

  private:
    bool Usable();
    void Record(InputKind kind, glm::vec2 screenPoint);

    eng::UiSystem* ui_;
    const GameConfig& options_;
    int taps_ = 0;
    int frame_ = 0;
    bool warned_ = false;
    RunRecorder* recorder_ = nullptr;
};

using RunReportProvider = std::function<RunReport(eng::World&)>;
using AutoplayHook = std::function<void(eng::World&, AutoplayContext&)>;
struct GameHooks;
// The game's level lab (--lab): plays many headless runs and answers the exit status.
using LabRunner = int (*)(const AppOptions&, const GameHooks&, std::ostream& out, std::ostream& err);

struct GameHooks {
    SceneRegistrar registrar = nullptr;  // nullptr: an empty scene 0 with a camera
    RunReportProvider report;            // empty: the run reports Running
    AutoplayHook autoplay;               // called once per frame before Tick, with --autoplay
    LabRunner lab = nullptr;             // nullptr: this build has no lab
};

// The report and autoplay hooks of a world, where the registrar can set them.
// A scene may bring its own report and bot; while it is the active scene they stand in for the
// fallbacks, so one headless run can pass through several scenes.
class AppHooks : public eng::EngineSystem {
  public:
    RunReportProvider report;  // fallback for scenes without their own
    AutoplayHook autoplay;     // fallback for scenes without their own
    // The game's state as one number, for --record and --replay (empty: replays check nothing).
    std::function<uint64_t(eng::World&)> stateHash;

    // The report and bot of scene `sceneIndex`; an empty function keeps the fallback.
    void SetSceneHooks(int sceneIndex, RunReportProvider sceneReport, AutoplayHook sceneAutoplay);
    // The active scene's report (or the fallback's, or a Running one), with `scene` filled in.
    RunReport Report(eng::World& world) const;
    // Runs the active scene's bot (or the fallback); false when there is none.
    bool Autoplay(eng::World& world, AutoplayContext& ctx) const;

  private:
    struct SceneHooks {
        RunReportProvider report;
        AutoplayHook autoplay;
    };
    const SceneHooks* ForActiveScene(const eng::World& world) const;
    std::map<int, SceneHooks> scenes_;
};

}  // namespace capy
