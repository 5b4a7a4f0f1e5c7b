#include "host/game_host.h"

#include <SDL_hints.h>
#include <string>

#include "engine/audio/audio_conversion.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/resources/resources.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/physics_picker.h"
#include "engine/ui/ui_system.h"
#include "host/platform.h"
#include "host/temporary_store.h"

namespace capy {
namespace {

// Until the game registers its own, scene 0 is an empty stage with a camera.
void BuildEmptyStart(eng::World& world) {
    eng::GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
    cam->AddComponent<eng::Camera>();
}

}  // namespace

GameHost::GameHost(const AppOptions& options, HostMode mode, const GameHooks& hooks, uint32_t timeSeed)
    : options_(options), mode_(mode) {
    // SDL's one-time set-up of sample conversion first, on this thread, before the audio device,
    // the picture decoders or any other thread starts: started beside a decoder, it could leave the
    // whole run without sound.
    eng::PrepareAudioConversion();
    const bool headless = mode == HostMode::Headless;
    world_ = std::make_unique<eng::World>();
    eng::World& w = *world_;
    seed_ = options_.SeedFor(headless, timeSeed);
    w.random().Seed(seed_);

    if (!options_.store.empty()) {
        storePath_ = options_.store;
    } else if (headless) {
        // Without a private folder the run keeps its store in memory (SQLite's own name for that).
        temporary_ = TemporaryStore::Create();
        storePath_ = temporary_ ? temporary_->file() : std::filesystem::path(":memory:");
        temporaryStore_ = true;
    } else {
        storePath_ = platform::DefaultStorePath();
    }
    store_ = &w.AddSystem<eng::KeyValueStore>(storePath_);
    platform::KeepStore(*store_);
    physics_ = &w.AddSystem<eng::PhysicsWorld>(w);
    ui_ = &w.AddSystem<eng::UiSystem>(w);
    ui_->SetWorldPicker(eng::MakePhysicsPicker());
    audio_ =
        &w.AddSystem<eng::AudioSystem>(headless ? eng::AudioDeviceKind::Null : eng::AudioDeviceKind::Sdl);

    std::unique_ptr<eng::RenderBackend> backend;
    // --no-render is refused beside --screenshot, so drawing alone decides.
    const platform::RenderBackend choice = platform::ChooseRenderBackend(headless, !options_.noRender);
    if (choice == platform::RenderBackend::Null) {
        backend = std::make_unique<eng::NullBackend>(/*counting=*/false);
    } else {
        // One pointer: the first finger comes as mouse events, the mouse makes no touch events.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        eng::SdlBackend::Options o;
        o.mode = choice == platform::RenderBackend::SdlOffscreen ? eng::SdlBackend::Mode::Offscreen
                                                                 : eng::SdlBackend::Mode::Window;
        o.windowRasterizer = platform::ChooseWindowRasterizer() == platform::WindowRasterizer::Renderer
                                 ? eng::SdlBackend::WindowRasterizer::Renderer
                                 : eng::SdlBackend::WindowRasterizer::Span;
        auto sdl = std::make_unique<eng::SdlBackend>(o);
        windowed_ = sdl->windowed();
        window_ = sdl->window();
        drawsPixels_ = sdl->ok();
        backend = std::move(sdl);
    }
    render_ = &w.AddSystem<eng::RenderSystem>(std::move(backend));
    eng::UiSystem& ui = *ui_;
    render_->AddUiPainter([&ui](eng::UiDrawList& l) { ui.Paint(l); });

    hooks_ = &w.AddSystem<AppHooks>();
    hooks_->report = hooks.report;
    hooks_->autoplay = hooks.autoplay;

    const std::filesystem::path assets = eng::Resources::Root();
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec))
        eng::Log::Warning("[App] no assets folder at " + assets.string() + " (set CAPY_ASSETS)");

    if (hooks.registrar) {
        hooks.registrar(w, options_);
    } else {
        w.RegisterScene(0, "Start", BuildEmptyStart);
    }
    // The registrar loads its first scene itself when it wants another one (a headless run goes
    // straight to the puzzle); otherwise everything starts at scene 0.
    if (w.activeSceneIndex() < 0) w.LoadScene(0);
    eng::Log::Info(std::string("[App] ") + (headless ? "headless" : (windowed_ ? "window" : "no window")) +
                   ", render " + render_->backend().name() + ", http " +
                   std::string(platform::HttpBackend()) + ", store " + storePath_.string() + ", seed " +
                   std::to_string(seed_));
}

GameHost::~GameHost() {
    world_.reset();  // closes the store before its folder goes
    temporary_.reset();
}

bool GameHost::Shutdown() {
    if (shutDown_) return saved_;
    shutDown_ = true;
    world_->SendApplicationQuit();
    saved_ = store_->Save();
    return saved_;
}

}  // namespace capy
