#include "app/window_loop.h"

#include <algorithm>
#include <chrono>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/ui_system.h"
#include "host/frame_stats.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "host/run_recording.h"

namespace capy {

bool WindowInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    Pause(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Pause(false);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    Pause(false);
                    host_.render().backend().Expose(false);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    host_.render().backend().Expose(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            host_.render().backend().Expose(true);
            break;
        // The first finger arrives as mouse events too (which == SDL_TOUCH_MOUSEID): SDL's touch
        // emulation follows one finger, which is the pointer the game has. Finger events are not
        // used: with a logical size set SDL rewrites their coordinates in ways that depend on the
        // render target.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                Press(ToLogical(e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            Move(ToLogical(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                Release(ToLogical(e.button.windowID, e.button.x, e.button.y));
            break;
        default:
            break;
    }
    if (quit_) host_.Shutdown();
    return !quit_;
}

void WindowInput::Pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (recorder_) recorder_->ApplicationPause(paused);
    host_.world().SendApplicationPause(paused);
    // Whatever the player did so far survives being killed in the background.
    if (paused) host_.store().Save();
}

glm::vec2 WindowInput::ToLogical(Uint32 windowId, int x, int y) const {
    // SDL maps the events of the window whose renderer has a logical size onto that size (top-left
    // origin, y down); anything else (events made up without a window) is in window points.
    SDL_Window* win = host_.window();
    if (win && windowId != 0 && windowId == SDL_GetWindowID(win))
        return {static_cast<float>(x), static_cast<float>(eng::kScreenHeight - y)};
    return host_.render().WindowToLogical(static_cast<float>(x), static_cast<float>(y));
}

void WindowInput::Press(glm::vec2 logical) {
    if (pressed_) return;
    pressed_ = true;
    host_.ui().InjectPointerDown(logical);
    if (recorder_) recorder_->Pointer(InputKind::Down, logical);
}

void WindowInput::Move(glm::vec2 logical) {
    if (!pressed_) return;
    host_.ui().InjectPointerMove(logical);
    if (recorder_) recorder_->Pointer(InputKind::Move, logical);
}

void WindowInput::Release(glm::vec2 logical) {
    if (!pressed_) return;
    pressed_ = false;
    host_.ui().InjectPointerUp(logical);
    if (recorder_) recorder_->Pointer(InputKind::Up, logical);
}

namespace {

// How long a still screen waits for input before the next frame: until the next timed thing, at
// most kIdleWait (work posted from other threads and time-driven updates wait at most this long).
constexpr auto kIdleWait = std::chrono::milliseconds(100);

}  // namespace

std::chrono::milliseconds RestAfterStillFrame(double secondsUntilNextTimed, std::chrono::microseconds spent) {
    using namespace std::chrono;
    auto wait = duration_cast<milliseconds>(kIdleWait);
    if (secondsUntilNextTimed < 0.1)
        wait = std::min(wait,
                        duration_cast<milliseconds>(duration<double>(std::max(0.0, secondsUntilNextTimed))));
    wait -= duration_cast<milliseconds>(spent);
    return std::max(wait, milliseconds(0));
}

}  // namespace capy
