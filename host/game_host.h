#pragma once
// GameHost: one World with the engine systems of the game, added in the order the frame needs:
//   KeyValueStore, PhysicsWorld (before the renderer, so drawing sees the stepped poses),
//   UiSystem (world presses go to MakePhysicsPicker), AudioSystem, RenderSystem (the interface is
//   painted on top of the scene), then the scenes of the registrar, or an empty scene 0 with a
//   camera, and scene 0 loaded unless the registrar loaded a scene itself.
//
//   capy::GameHost host(options, capy::HostMode::Headless, hooks);  // hooks: the game's
//   (tooling/installed_game_hooks.h) host.world().Tick(1.0f / 60.0f); host.Shutdown();  //
//   SendApplicationQuit, then the store is saved
#include <cstdint>
#include <filesystem>
#include <memory>

#include "host/app_options.h"
#include "host/game_hooks.h"

struct SDL_Window;

namespace eng {
class AudioSystem;
class KeyValueStore;
class PhysicsWorld;
class RenderSystem;
class UiSystem;
class World;
}  // namespace eng

namespace capy {

class TemporaryStore;

enum class HostMode {
    Window,    // an SDL window (check windowed(): it may not open), SDL audio, the user's store
    Headless,  // the offscreen renderer (or none with --no-render), no audio device, a temporary store
};

class GameHost {
  public:
    // `timeSeed` seeds the random source in a window when --seed is not given.
    GameHost(const AppOptions& options, HostMode mode, const GameHooks& hooks = {}, uint32_t timeSeed = 0);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    eng::World& world() { return *world_; }
    eng::KeyValueStore& store() { return *store_; }
    eng::PhysicsWorld& physics() { return *physics_; }
    eng::UiSystem& ui() { return *ui_; }
    eng::AudioSystem& audio() { return *audio_; }
    eng::RenderSystem& render() { return *render_; }
    // The report and autoplay hooks in force (the registrar may have replaced the given ones).
    AppHooks& hooks() { return *hooks_; }

    const AppOptions& options() const { return options_; }
    HostMode mode() const { return mode_; }
    // True when a window really opened (Window mode only).
    bool windowed() const { return windowed_; }
    // The window (nullptr headless or when none opened), for touch positions.
    SDL_Window* window() const { return window_; }
    // True when frames are drawn into pixels (a window or the offscreen renderer).
    bool drawsPixels() const { return drawsPixels_; }
    uint32_t seed() const { return seed_; }
    const std::filesystem::path& storePath() const { return storePath_; }
    // True when the store is a temporary file removed with the host.
    bool temporaryStore() const { return temporaryStore_; }

    // The end of the application: SendApplicationQuit, then the store is saved. Runs once; later
    // calls answer the first result. False when the save failed (logged).
    bool Shutdown();

  private:
    AppOptions options_;
    HostMode mode_;
    uint32_t seed_ = 1;
    bool windowed_ = false;
    bool drawsPixels_ = false;
    bool temporaryStore_ = false;
    bool shutDown_ = false;
    bool saved_ = false;
    std::filesystem::path storePath_;
    std::unique_ptr<TemporaryStore> temporary_;  // the private folder of a temporary store
    SDL_Window* window_ = nullptr;
    std::unique_ptr<eng::World> world_;
    eng::KeyValueStore* store_ = nullptr;
    eng::PhysicsWorld* physics_ = nullptr;
    eng::UiSystem* ui_ = nullptr;
    eng::AudioSystem* audio_ = nullptr;
    eng::RenderSystem* render_ = nullptr;
    AppHooks* hooks_ = nullptr;
};

}  // namespace capy
