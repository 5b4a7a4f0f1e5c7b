#pragma once
// The seams where the game plugs into the host: a scene registrar, a run report and an autoplay bot.
//
//   hooks.registrar = capy::RegisterGameScenes;   // registers scenes 0..3 (and may load one)
//
// The registrar may also reach the other two hooks through the world, so the game needs only one
// entry point: world.GetSystem<capy::AppHooks>()->report = ...;
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "app/app_options.h"
#include "engine/core/engine_system.h"

namespace eng {
class UiSystem;
class World;
}  // namespace eng

namespace capy {

// Registers the game's scenes in a fresh world, before the first frame. The host then loads scene
// 0 unless the registrar loaded one itself (between frames LoadScene switches at once), which is
// how a headless run can go straight to the puzzle (scene 3) at options.level.
using SceneRegistrar = void (*)(eng::World&, const AppOptions&);

// What the game says about the run, read after every headless frame.
struct RunReport {
    std::string result = "running";  // "victory", "defeat" or "running"; anything else ends the run too
    int level = 0;                   // 0: the host reports --level
    int taps = 0;                    // 0: the host reports the taps its autoplay injected
    int tickets = 0;
    double timeLeft = 0;  // seconds on the level clock
};

// Handed to the autoplay hook each frame: presses at screen points go through the UiSystem, the
// same path as the mouse, and are delivered at step 1 of the coming Tick.
class AutoplayContext {
  public:
    AutoplayContext(eng::UiSystem* ui, const AppOptions& options) : ui_(ui), options_(options) {}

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
    const AppOptions& options() const { return options_; }
    // False when the world has no interface system (then presses are dropped, with one warning).
    bool canPress() const { return ui_ != nullptr; }

    void SetFrame(int frame) { frame_ = frame; }

  private:
    bool Usable();

    eng::UiSystem* ui_;
    const AppOptions& options_;
    int taps_ = 0;
    int frame_ = 0;
    bool warned_ = false;
};

using RunReportProvider = std::function<RunReport(eng::World&)>;
using AutoplayHook = std::function<void(eng::World&, AutoplayContext&)>;

struct GameHooks {
    SceneRegistrar registrar = nullptr;  // nullptr: an empty scene 0 with a camera
    RunReportProvider report;            // empty: the run reports "running"
    AutoplayHook autoplay;               // called once per frame before Tick, with --autoplay
};

// The report and autoplay hooks of a world, where the registrar can set them.
class AppHooks : public eng::EngineSystem {
  public:
    RunReportProvider report;
    AutoplayHook autoplay;
};

// The hooks of the game linked into this build (the registrar of game/ once it exists).
GameHooks InstalledGameHooks();

}  // namespace capy
