// The windowed event handler, fed through SDL's own queue under the dummy video driver (an
// invisible window, the same letterboxing as a real one).
#include <chrono>
#include <limits>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/window_loop.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/storage/key_value_store.h"
#include "host/game_host.h"
#include "host/run_recording.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

// Feeds made-up SDL events to capy::WindowInput and checks what they do to the box scene, the run
// recorder, the store and the picture on screen. SetUp builds a windowed host and the handler on
// top of it. A test then passes events through Feed, which sends them through SDL's queue into
// Handle, and runs frames with Tick. Presses are looked up in the scene's Record() after a Tick,
// while pause and quit calls show there straight after Feed. The last test needs no window and
// checks how long the loop may rest after a still frame.
class WindowInputTest : public AppTest {
  protected:
    void SetUp() override {
        capy::AppOptions o;
        o.store = TempPath("window.db");
        o.seed = 3u;
        capy::GameHooks hooks;
        hooks.registrar = RegisterBoxScene;
        host = std::make_unique<capy::GameHost>(o, capy::HostMode::Window, hooks);
        ASSERT_TRUE(host->windowed()) << "the dummy video driver should give an invisible window";
        input = std::make_unique<capy::WindowInput>(*host);
        // The size is read back from the window, so test points such as w / 2 are fractions of
        // whatever size it really got.
        SDL_GetWindowSize(host->window(), &w, &h);
        // Pumping first brings events still waiting in the video driver into the queue, where the
        // flush can drop them. Otherwise the first Feed would hand them to the handler along with
        // its own event.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own shown/focus events
    }
    void TearDown() override {
        input.reset();
        // Already empty after the test that destroys the host itself; resetting an empty pointer
        // does nothing.
        host.reset();
    }

    // Pushes `e` onto SDL's queue and hands everything queued to the handler; answers its result.
    bool Feed(SDL_Event e) {
        // SDL answers 1 only when the event was queued; 0 means a filter dropped it and a negative
        // value is an error.
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // One false from Handle makes the whole answer false, yet the queue is still drained:
        // Handle stands left of the &&, so it is called even after running has turned false.
        bool running = true;
        SDL_Event got;
        while (SDL_PollEvent(&got)) running = input->Handle(got) && running;
        return running;
    }
    // A windowId of 0 matches no SDL window, so SDL leaves x and y alone and they reach the
    // handler as window pixels. With the real id SDL rewrites them first.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0,
                           Uint32 windowId = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.windowID = windowId;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, not pixels, so 0.5, 0.5 is the
    // centre.
    static SDL_Event Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    void Tick() { host->world().Tick(1.0f / 60.0f); }

    std::unique_ptr<capy::GameHost> host;
    std::unique_ptr<capy::WindowInput> input;
    int w = 0, h = 0;
};

TEST_F(WindowInputTest, MousePressesReachTheBoxThroughTheLetterbox) {
    Tick();
    // The centre of the window is the centre of the logical screen, on the box.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2));
    Tick();
    ASSERT_EQ(Record().downs.size(), 1u);
    // The exact comparison uses the renderer's own mapping. The loose one below ties that mapping
    // to the middle of the 720 x 1280 screen, with 2 units to spare for halving w and h as
    // integers.
    const glm::vec2 expected =
        host->render().WindowToLogical(static_cast<float>(w / 2), static_cast<float>(h / 2));
    EXPECT_FLOAT_EQ(Record().downs[0].x, expected.x);
    EXPECT_FLOAT_EQ(Record().downs[0].y, expected.y);
    EXPECT_NEAR(expected.x, 360.0f, 2.0f);
    EXPECT_NEAR(expected.y, 640.0f, 2.0f);
    Feed(Mouse(SDL_MOUSEBUTTONUP, w / 2, h / 2));

    // Not presses: the right button, a second down while pressed, a press beside the box.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2, SDL_BUTTON_RIGHT));
    Tick();
    // This press misses the box and stays held, which makes the centre press after it the second
    // down. In the other order the centre press would be a first press on the box and would count.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, w / 20, h / 20));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2));
    Tick();
    EXPECT_EQ(Record().downs.size(), 1u);
    Feed(Mouse(SDL_MOUSEBUTTONUP, w / 20, h / 20));
}

TEST_F(WindowInputTest, EventsOfTheWindowComeMappedBySdl) {
    const Uint32 id = SDL_GetWindowID(host->window());
    // SDL rewrites the window's own mouse events onto the 720 x 1280 logical screen (y down).
    SDL_Event pushed = Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 4, SDL_BUTTON_LEFT, 0, id);
    // Pushed by hand instead of through Feed, so that the event can be read as SDL returns it,
    // before the handler has it.
    ASSERT_EQ(SDL_PushEvent(&pushed), 1);
    SDL_Event got{};
    ASSERT_EQ(SDL_PollEvent(&got), 1);
    EXPECT_NEAR(got.button.x, 360, 2);
    EXPECT_NEAR(got.button.y, 320, 3);
    // The id tells ToLogical which units it is given: the window's own id means SDL has already
    // scaled the point, 0 means raw window pixels. Both routes must end at the same place.
    const glm::vec2 mapped = input->ToLogical(id, got.button.x, got.button.y);
    const glm::vec2 raw = input->ToLogical(0, w / 2, h / 4);
    EXPECT_NEAR(mapped.x, raw.x, 2.0f);
    EXPECT_NEAR(mapped.y, raw.y, 3.0f);
    // Logical y grows upwards: a quarter of the way down is 320 from the top, and 1280 - 320 =
    // 960.
    EXPECT_NEAR(raw.y, 960.0f, 3.0f);
}

TEST_F(WindowInputTest, TheFirstFingerPressesOnceAsItsMouseCopy) {
    Tick();
    const Uint32 id = SDL_GetWindowID(host->window());
    // A touch arrives twice: as a finger and as SDL's mouse copy; only the copy presses.
    Feed(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, id));
    Tick();
    ASSERT_EQ(Record().downs.size(), 1u);
    EXPECT_NEAR(Record().downs[0].x, 360.0f, 3.0f);
    EXPECT_NEAR(Record().downs[0].y, 640.0f, 3.0f);
}

TEST_F(WindowInputTest, LosingTheWindowPausesOnceAndSaves) {
    Tick();
    host->store().SetString("Progress", "level 3");
    Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    // No Tick runs between SetString and this check, so the save is made while the event is
    // handled.
    EXPECT_EQ(host->store().pendingChanges(), 0u);
    Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(input->paused());
    Feed(Window(SDL_WINDOWEVENT_RESTORED));
    Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    Feed(bg);
    // Focus loss gives the first true and minimizing adds nothing, as the game is already paused.
    // Restoring and regaining focus give one false between them, and going to the background gives
    // the last true.
    EXPECT_EQ(Record().pauses, (std::vector<bool>{true, false, true}));
    // A second store on the same path, opened while the host still lives, sees only what has
    // reached the file.
    eng::KeyValueStore reopened(host->storePath());
    EXPECT_EQ(reopened.GetString("Progress"), "level 3");
}

TEST_F(WindowInputTest, ARecorderHearsWhatTheWorldIsGivenInItsFrame) {
    capy::RunRecorder recorder(host->options(), host->seed(), "", nlohmann::ordered_json::object());
    input->SetRecorder(&recorder);
    Tick();
    // Events are stamped with the frame set last, here 4 and later 9, not with the world's own
    // frame count.
    recorder.SetFrame(4);
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = w / 3;
    motion.motion.y = h / 2;
    Feed(motion);
    Feed(Mouse(SDL_MOUSEBUTTONUP, w / 3, h / 2));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2, SDL_BUTTON_RIGHT));  // not a press: not recorded
    recorder.SetFrame(9);
    Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Tick();

    const auto& events = recorder.recording().events;
    using K = capy::InputKind;
    ASSERT_EQ(events.size(), 4u);
    const K kinds[] = {K::Down, K::Move, K::Up, K::Pause};
    // No Tick runs between SetFrame(4) and SetFrame(9), so the 4s show that input is recorded when
    // it is handled, not when the world next runs.
    const int frames[] = {4, 4, 4, 9};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
        EXPECT_EQ(events[i].frame, frames[i]) << i;
    }
    ASSERT_EQ(Record().downs.size(), 1u);
    EXPECT_EQ(events[0].position, Record().downs[0]) << "the point the world was given";
    EXPECT_EQ(events[1].position,
              host->render().WindowToLogical(static_cast<float>(w / 3), static_cast<float>(h / 2)));
}

TEST_F(WindowInputTest, QuitEndsTheLoopAfterQuitCallsAndASave) {
    Tick();
    EXPECT_TRUE(Feed(Window(SDL_WINDOWEVENT_SHOWN)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(Feed(quit));
    EXPECT_TRUE(input->quit());
    EXPECT_EQ(Record().quits, 1);
    // Copied out first, because the host that answers it is destroyed on the next line.
    const auto path = host->storePath();
    host.reset();
    eng::KeyValueStore reopened(path);
    // The default of -1 tells a missing key from a stored frame; 1 fits the single Tick above.
    EXPECT_EQ(reopened.GetInt("QuitFrame", -1), 1);
}

TEST_F(WindowInputTest, ClosingTheWindowQuitsToo) {
    Tick();
    EXPECT_FALSE(Feed(Window(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_EQ(Record().quits, 1);
    // A second quit (SDL_QUIT follows a close) does not run the quit calls again.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(Feed(quit));
    EXPECT_EQ(Record().quits, 1);
}

TEST_F(WindowInputTest, AnUncoveredOrResetWindowIsShownAgainThoughItsFrameIsTheSame) {
    auto& sdl = static_cast<eng::SdlBackend&>(host->render().backend());
    // The count is taken only after a few frames, so that the scene's first pictures are not
    // mistaken for a repeat.
    for (int i = 0; i < 3; ++i) Tick();
    uint64_t shownSoFar = sdl.presents();
    Tick();
    EXPECT_EQ(sdl.presents(), shownSoFar) << "a still frame is not shown again";
    const Uint8 shown[] = {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED};
    for (Uint8 what : shown) {
        SCOPED_TRACE(static_cast<int>(what));
        Feed(Window(what));
        Tick();
        Tick();
        // Two frames but one more present: the first shows the unchanged picture again, the second
        // must not.
        EXPECT_EQ(sdl.presents(), ++shownSoFar);
        Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
        Tick();
        EXPECT_EQ(sdl.presents(), shownSoFar) << "focus alone changes nothing on screen";
    }
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    Feed(reset);
    Tick();
    EXPECT_EQ(sdl.presents(), shownSoFar + 1);
}

TEST(WindowRest, AStillFrameRestsAtMost100MsAndNeverPastTheNextTimedThing) {
    using std::chrono::milliseconds, std::chrono::microseconds;
    struct Case {
        double untilNext;
        microseconds spent;
        milliseconds rest;
    };
    // The rest is the smaller of untilNext and 100 ms, less the time spent and never below zero:
    // 30 ms less 4 ms leaves 26, while 100 ms less 150 ms gives 0. Infinity means nothing timed is
    // coming and allows the full 100.
    const Case cases[] = {
        {std::numeric_limits<double>::infinity(), microseconds(0), milliseconds(100)},
        {5.0, microseconds(0), milliseconds(100)},
        {0.030, microseconds(0), milliseconds(30)},
        {0.030, microseconds(4'000), milliseconds(26)},
        {0.0, microseconds(0), milliseconds(0)},
        {0.002, microseconds(5'000), milliseconds(0)},
        {5.0, microseconds(150'000), milliseconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.untilNext << " s, " << c.spent.count() << " us spent");
        EXPECT_EQ(capy::RestAfterStillFrame(c.untilNext, c.spent), c.rest);
    }
}

}  // namespace
}  // namespace apptest
