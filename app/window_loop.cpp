#include "app/window_loop.h"

#include <chrono>

#include <SDL.h>

#include "app/game_hooks.h"
#include "app/game_host.h"
#include "engine/core/log.h"
#include "engine/core/real_clock.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/ui_system.h"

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
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: Pause(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: Pause(false); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown_)
                Press(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_)
                Move(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown_)
                Release(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && !fingerDown_ && !pressed_) {
                float x = 0, y = 0;
                if (FingerToWindow(e.tfinger, x, y)) {
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                    Press(x, y);
                }
            }
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (fingerDown_ && e.tfinger.touchId != SDL_MOUSE_TOUCHID && e.tfinger.fingerId == finger_) {
                float x = 0, y = 0;
                if (!FingerToWindow(e.tfinger, x, y)) break;
                if (e.type == SDL_FINGERMOTION) {
                    Move(x, y);
                } else {
                    Release(x, y);
                    fingerDown_ = false;
                }
            }
            break;
        default: break;
    }
    if (quit_) host_.Shutdown();
    return !quit_;
}

void WindowInput::Pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    host_.world().SendApplicationPause(paused);
    // Whatever the player did so far survives being killed in the background.
    if (paused) host_.store().Save();
}

void WindowInput::Press(float x, float y) {
    pressed_ = true;
    host_.ui().InjectPointerDown(host_.render().WindowToLogical(x, y));
}

void WindowInput::Move(float x, float y) {
    if (pressed_) host_.ui().InjectPointerMove(host_.render().WindowToLogical(x, y));
}

void WindowInput::Release(float x, float y) {
    if (!pressed_) return;
    pressed_ = false;
    host_.ui().InjectPointerUp(host_.render().WindowToLogical(x, y));
}

bool WindowInput::FingerToWindow(const SDL_TouchFingerEvent& f, float& x, float& y) const {
    // Finger positions are 0..1 of the window.
    int w = 0, h = 0;
    if (SDL_Window* win = host_.window()) SDL_GetWindowSize(win, &w, &h);
    if (w <= 0 || h <= 0) return false;
    x = f.x * static_cast<float>(w);
    y = f.y * static_cast<float>(h);
    return true;
}

int RunWindowed(GameHost& host) {
    using clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16'667);
    const AppOptions& options = host.options();
    eng::World& world = host.world();
    WindowInput input(host);
    AutoplayContext autoplay(&host.ui(), options);
    eng::RealClock realClock;
    const int frames = options.FramesFor(false);
    bool first = true;
    for (int f = 0; (frames == 0 || f < frames) && !world.quitRequested(); ++f) {
        const auto frameStart = clock::now();
        SDL_Event e;
        bool running = true;
        while (running && SDL_PollEvent(&e)) running = input.Handle(e);
        if (!running) break;
        if (options.autoplay && host.hooks().autoplay) {
            autoplay.SetFrame(f);
            host.hooks().autoplay(world, autoplay);
        }
        const float dt = realClock.Lap();
        world.Tick(first ? 1.0f / 60.0f : dt);
        first = false;
        // No vsync (presenting must not block), so pace here: about 60 frames a second.
        const auto spent = clock::now() - frameStart;
        if (spent < kFrame)
            SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(kFrame - spent).count()));
    }
    int code = 0;
    if (!options.screenshot.empty() && !host.render().Screenshot(options.screenshot)) code = 1;
    if (!host.Shutdown()) code = 1;
    return code;
}

}  // namespace capy
