/*
 * Passes a bot's presses to the interface system and, while a recorder is set, to the recording as
 * well. For each report or bot call it looks up the active scene again, so a scene change takes
 * effect on the next call. Hooks registered for that scene win over the shared fallbacks.
 */
#include "host/game_hooks.h"

#include "host/run_recording.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace capy {

bool AutoplayContext::Usable() {
    if (ui_) return true;
    if (!warned_) {
        eng::Log::Warning("[App] autoplay: the world has no interface system, presses are dropped");
        warned_ = true;
    }
    return false;
}

void AutoplayContext::Tap(glm::vec2 screenPoint) {
    PointerDown(screenPoint);
    PointerUp(screenPoint);
}

void AutoplayContext::PointerDown(glm::vec2 screenPoint) {
    if (!Usable()) return;
    ui_->InjectPointerDown(screenPoint);
    // Counted on the press alone, so a Tap or a whole drag adds one.
    ++taps_;
    Record(InputKind::Down, screenPoint);
}

void AutoplayContext::PointerMove(glm::vec2 screenPoint) {
    if (!Usable()) return;
    ui_->InjectPointerMove(screenPoint);
    Record(InputKind::Move, screenPoint);
}

void AutoplayContext::PointerUp(glm::vec2 screenPoint) {
    if (!Usable()) return;
    ui_->InjectPointerUp(screenPoint);
    Record(InputKind::Up, screenPoint);
}

// Callers get here only after Usable() passed, so dropped presses are never recorded.
void AutoplayContext::Record(InputKind kind, glm::vec2 screenPoint) {
    if (!recorder_) return;
    recorder_->SetFrame(frame_);
    recorder_->Pointer(kind, screenPoint);
}

void AppHooks::SetSceneHooks(int sceneIndex, RunReportProvider sceneReport, AutoplayHook sceneAutoplay) {
    // Replaces the scene's whole pair: a later call with an empty function drops the hook set
    // before.
    scenes_[sceneIndex] = SceneHooks{std::move(sceneReport), std::move(sceneAutoplay)};
}

const AppHooks::SceneHooks* AppHooks::ForActiveScene(const eng::World& world) const {
    const auto it = scenes_.find(world.activeSceneIndex());
    return it == scenes_.end() ? nullptr : &it->second;
}

RunReport AppHooks::Report(eng::World& world) const {
    const SceneHooks* own = ForActiveScene(world);
    // Report and bot fall back separately, so a scene that brings only a bot still uses the shared
    // report.
    const RunReportProvider& provider = own && own->report ? own->report : report;
    RunReport r = provider ? provider(world) : RunReport{};
    // Overwrites whatever scene the provider put in.
    r.scene = world.activeSceneIndex();
    return r;
}

bool AppHooks::Autoplay(eng::World& world, AutoplayContext& ctx) const {
    const SceneHooks* own = ForActiveScene(world);
    const AutoplayHook& bot = own && own->autoplay ? own->autoplay : autoplay;
    if (!bot) return false;
    bot(world, ctx);
    return true;
}

}  // namespace capy
