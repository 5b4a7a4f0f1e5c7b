// The music stage's controls as a player sees them: the performers' tip menus laid out on the
// screen, wherever give-backs have left the performers.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/clipboard.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/music_scene.h"
#include "game/register_game_scenes.h"
#include "game/share_code_panel.h"
#include "host/game_hooks.h"
#include "host/headless_runner.h"
#include "music/audio_record_manager.h"
#include "music/character.h"
#include "music/character_tip_button.h"
#include "music/drag_handler.h"
#include "music/music_game_manager.h"
#include "music/music_object_data.h"
#include "tests/game/game_fixture.h"
#include "tests/game/png_shot.h"
#include "tooling/autoplay_bot.h"
#include "tooling/installed_game_hooks.h"
#include "ui/toast.h"

namespace gametest {
namespace {

// x, y of the bottom-left corner, width, height: the screen box of every button a menu draws.
glm::vec4 DrawnRect(const eng::GameObject& menu) {
    // The box starts inside out, at plus and minus 1e9, so the first projected corner sets all
    // four sides and later ones can just widen it.
    const eng::Camera* cam = eng::Camera::main();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::SpriteRenderer* r : menu.GetComponentsInChildren<eng::SpriteRenderer>()) {
        const eng::Sprite& s = *r->sprite;
        // Half sizes in the sprite's own units: a sprite 128 pixels wide at 100 pixels per unit
        // reaches 0.64 to either side of its pivotless centre.
        const float hw = 0.5f * s.w / s.pixelsPerUnit, hh = 0.5f * s.h / s.pixelsPerUnit;
        for (float dx : {-hw, hw})
            for (float dy : {-hh, hh}) {
                // Each corner passes through the renderer's transform before the camera, so moving
                // a performer or scaling its menu changes the box.
                const glm::vec3 p = cam->WorldToScreenPoint(r->transform().TransformPoint({dx, dy, 0.0f}));
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                y1 = std::max(y1, p.y);
            }
    }
    // z and w hold width and height, not the far corner; Inside, Disjoint and the tap positions
    // below all rely on that.
    return {x0, y0, x1 - x0, y1 - y0};
}

// The limits are a 720 by 1280 screen, and touching an edge still counts as inside: a box at x 600
// passes when 120 wide and fails when 121 wide.
bool Inside(const glm::vec4& r) {
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.z <= 720.0f && r.y + r.w <= 1280.0f;
}

// Two boxes are clear of each other once one ends before the other begins on either axis. Touching
// is allowed: a box from x 0 to 100 and one starting at 100 are disjoint.
bool Disjoint(const glm::vec4& a, const glm::vec4& b) {
    return a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
}

std::string Show(const glm::vec4& r) {
    std::string s = "(";
    for (float v : {r.x, r.y, r.z, r.w}) {
        s += std::to_string(v);
        s += " ";
    }
    s += ")";
    return s;
}

// The weights add up to 1, so brightness stays within 0 to 255, the scale on which RingContrast
// and its limit of 60 are read.
float Luma(SDL_Color p) {
    return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b;
}

// How much the brightest stretch of a round thing's rim (a ring just inside radius r) stands out
// from the sky just outside it: the mean over 48 angles of |rim - outside| brightness, 0..255.
float RingContrast(const Shot& shot, glm::vec2 centre, float r) {
    float sum = 0.0f;
    for (int i = 0; i < 48; ++i) {
        // 48 steps round the full circle, one every 7.5 degrees.
        const float a = 6.2831853f * static_cast<float>(i) / 48.0f;
        const glm::vec2 d{std::cos(a), std::sin(a)};
        float rim = 0.0f;
        // The brightest of three radii is taken, so a thin bright line is still found when it lies
        // slightly off the expected radius. For r = 44 the samples lie about 38.7, 40.5 and 42.2
        // pixels out.
        for (float f : {0.88f, 0.92f, 0.96f}) {
            const glm::vec2 p = centre + d * (r * f);
            rim = std::max(rim, Luma(shot.At(static_cast<int>(p.x), static_cast<int>(p.y))));
        }
        // The sky is sampled a quarter radius further out, 55 pixels for r = 44, to keep clear of
        // the rim's own edge.
        const glm::vec2 q = centre + d * (r * 1.25f);
        // The difference is absolute, so light against dark counts the same either way, and
        // opposite signs round the circle cannot cancel out in the mean.
        sum += std::abs(rim - Luma(shot.At(static_cast<int>(q.x), static_cast<int>(q.y))));
    }
    return sum / 48.0f;
}

// Tests change the stage by taps through ctx_ or by direct calls, then run frames before reading
// the result. Whoever replaces the host or reopens the stage must fetch `scene` again, because the
// world's old object goes with the old stage.
class MusicStageUiTest : public GameTest {
  protected:
    // Layout and state tests need no picture, so rendering is off here; the night-sky test opens a
    // second host with it on.
    void SetUp() override { Open(true); }
    void Open(bool noRender) {
        capy::AppOptions o;
        o.headless = true;
        o.autoplay = false;
        o.seed = 5;
        o.frames = 3600;
        o.noRender = noRender;
        o.scene = capy::kMusicSceneIndex;
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, capy::InstalledGameHooks());
        // The context keeps working on this host's UI, so it is rebuilt along with every new host.
        ctx_ = std::make_unique<capy::AutoplayContext>(&host_->ui(), host_->options());
        world().TickSeconds(0.5);  // the performers initialise 0.2 s after they appear
        scene = world().FindObjectOfType<capy::MusicScene>();
        ASSERT_NE(scene, nullptr);
    }
    eng::World& world() { return host_->world(); }
    capy::Character& Performer(size_t i) { return *scene->performers[i].get(); }
    // Only y changes; x and z are read back first, so the performer keeps its place in the row.
    void SetHeight(size_t i, float h) {
        eng::Transform& t = Performer(i).transform();
        glm::vec3 p = t.position();
        p.y = h;
        t.SetPosition(p);
    }

    // Several toasts can exist at once, so all are searched, and the text must match exactly.
    bool Toasted(const std::string& text) {
        for (const capy::Toast* t : world().FindObjectsOfType<capy::Toast>())
            if (t->toastText && t->toastText->text() == text) return true;
        return false;
    }

    std::unique_ptr<capy::GameHost> host_;
    // Declared after host_, so it is destroyed first, before the UI it was given a pointer to.
    std::unique_ptr<capy::AutoplayContext> ctx_;
    capy::MusicScene* scene = nullptr;
};

// Heights a performer may rest at after give-backs (0 to 1.5), by row: back row (0-3), front (4-6).
struct Heights {
    const char* name;
    // A negative height means the performer is left where it stands.
    float back, front;
    bool alternate;  // neighbours at opposite ends of the band
};
// "as built" has to come first: the heights set by one entry stay in force for the next, and
// nothing puts the built ones back.
const Heights kHeights[] = {
    {"as built", -1.0f, -1.0f, false}, {"all low", 0.0f, 0.0f, false},
    {"all high", 1.5f, 1.5f, false},   {"front up, back down", 0.0f, 1.5f, false},
    {"zigzag", 0.0f, 1.5f, true},      {"zigzag the other way", 1.5f, 0.0f, true},
};

TEST_F(MusicStageUiTest, TipMenusStayOnTheScreenAndClearOfEachOtherWhereverThePerformersStand) {
    const size_t n = scene->performers.size();
    ASSERT_EQ(n, 7u);
    for (const Heights& h : kHeights) {
        SCOPED_TRACE(h.name);
        for (size_t i = 0; i < n; ++i) {
            const bool back = i < 4;
            float y = back ? h.back : h.front;
            // Odd performers are mirrored within the 0 to 1.5 band. "zigzag" gives 0, 1.5, 0, 1.5
            // in the back row and 1.5, 0, 1.5 in the front.
            if (h.alternate && i % 2 == 1) y = 1.5f - y;
            if (y >= 0.0f) SetHeight(i, y);
        }
        // Each menu alone, then all of them at once (a menu shows while its performer holds an object).
        for (size_t i = 0; i < n; ++i) {
            // Object "0" empties a performer, so only performer i holds something and shows its
            // menu.
            for (size_t k = 0; k < n; ++k) Performer(k).UpdateCharacter(k == i ? "1" : "0");
            world().TickFrames(2);
            const eng::GameObject* menu = Performer(i).tipMenu.get();
            ASSERT_TRUE(menu && menu->activeInHierarchy());
            const glm::vec4 r = DrawnRect(*menu);
            EXPECT_TRUE(Inside(r)) << "performer " << i << " " << Show(r);
        }
        // Performer k gets object k + 1, so all seven hold different objects and their menus are
        // up together, the most crowded case.
        for (size_t k = 0; k < n; ++k) Performer(k).UpdateCharacter(std::to_string(k + 1));
        world().TickFrames(2);
        std::vector<glm::vec4> rects;
        for (size_t k = 0; k < n; ++k) rects.push_back(DrawnRect(*Performer(k).tipMenu.get()));
        for (size_t a = 0; a < n; ++a) {
            EXPECT_TRUE(Inside(rects[a])) << "performer " << a << " " << Show(rects[a]);
            // Starting at a + 1 compares each pair once, 21 pairs for seven menus.
            for (size_t b = a + 1; b < n; ++b)
                EXPECT_TRUE(Disjoint(rects[a], rects[b]))
                    << "performers " << a << " and " << b << ": " << Show(rects[a]) << " " << Show(rects[b]);
        }
    }
}

// A press on the middle of each drawn button reaches that button of that performer.
TEST_F(MusicStageUiTest, EveryTipButtonTakesThePressWhereItIsDrawn) {
    const size_t n = scene->performers.size();
    for (size_t k = 0; k < n; ++k) {
        // Neighbours stand at opposite ends of the band, so the presses are tried with the menus
        // out of line.
        SetHeight(k, k % 2 ? 1.5f : 0.0f);
        Performer(k).UpdateCharacter(std::to_string(k + 1));
    }
    world().TickSeconds(0.1);
    for (size_t k = 0; k < n; ++k) {
        const eng::GameObject* mute = Performer(k).tipMenu->Find("Mute");
        ASSERT_NE(mute, nullptr);
        const glm::vec4 r = DrawnRect(*mute);
        ctx_->Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
        world().TickFrames(2);
        // The mutes add up: after the press for k = 2, performers 0 to 2 are silent and 3 to 6
        // still audible. A press that landed on another performer's button would break this.
        for (size_t j = 0; j < n; ++j)
            EXPECT_EQ(Performer(j).isAudible(), j > k) << "after the press on performer " << k << "'s mute";
    }
}

// The mute and solo buttons show the state the performer is in, whichever control changed it.
TEST_F(MusicStageUiTest, MuteAndSoloButtonsShowTheirPerformersState) {
    for (size_t k = 4; k < 7; ++k) Performer(k).UpdateCharacter(std::to_string(k));
    world().TickFrames(2);
    auto button = [&](size_t k, const char* name) {
        return Performer(k).tipMenu->Find(name)->GetComponent<capy::CharacterTipButton>();
    };
    // Reads the state from the picture actually drawn. The expectation catches a sprite that is
    // neither of the pair, which the return value alone would report as "off".
    auto shows = [&](size_t k, const char* name) {
        const capy::CharacterTipButton* b = button(k, name);
        const auto& sprite = b->GetComponent<eng::SpriteRenderer>()->sprite;
        EXPECT_TRUE(sprite == b->onSprite || sprite == b->offSprite);
        return sprite == b->onSprite ? "on" : "off";
    };
    for (size_t k = 4; k < 7; ++k) {
        ASSERT_TRUE(button(k, "Mute")->onSprite && button(k, "Solo")->onSprite);
        // If both states shared one sprite, `shows` would answer "on" for either, and the checks
        // below would mean nothing.
        EXPECT_NE(button(k, "Mute")->onSprite, button(k, "Mute")->offSprite);
        EXPECT_STREQ(shows(k, "Mute"), "off");
        EXPECT_STREQ(shows(k, "Solo"), "off");
    }
    auto tap = [&](size_t k, const char* name) {
        const glm::vec4 r = DrawnRect(*Performer(k).tipMenu->Find(name));
        ctx_->Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
        world().TickFrames(1);
    };
    tap(5, "Mute");
    EXPECT_STREQ(shows(5, "Mute"), "on");
    EXPECT_STREQ(shows(4, "Mute"), "off");
    tap(5, "Mute");
    EXPECT_STREQ(shows(5, "Mute"), "off");

    // Performer 5 was just unmuted, so the "on" its mute button shows next comes from the solo.
    // Ending the solo must lift those mutes again.
    tap(4, "Solo");
    EXPECT_STREQ(shows(4, "Solo"), "on");
    EXPECT_STREQ(shows(4, "Mute"), "off");
    EXPECT_STREQ(shows(5, "Mute"), "on") << "muted by the solo";
    EXPECT_STREQ(shows(6, "Mute"), "on");
    tap(4, "Solo");
    EXPECT_STREQ(shows(4, "Solo"), "off");
    EXPECT_STREQ(shows(5, "Mute"), "off");

    // MuteAll toggles: the first call mutes all three, the second frees them. It is called on the
    // stage directly, so the buttons have to follow the performers' state rather than a press on
    // themselves.
    scene->stage->MuteAll();
    world().TickFrames(1);
    for (size_t k = 4; k < 7; ++k) EXPECT_STREQ(shows(k, "Mute"), "on") << k;
    scene->stage->MuteAll();
    world().TickFrames(1);
    for (size_t k = 4; k < 7; ++k) EXPECT_STREQ(shows(k, "Mute"), "off") << k;
}

// The night-sky item turns dark mode on with a tap and off with the next; the spinning record and
// the record button stand out against the night sky.
TEST_F(MusicStageUiTest, TheNightSkyComesAndGoesAndTheRecordShowsOnIt) {
    // Open builds the new host before its assignment would free the old one, so the first is
    // destroyed here to keep two from living side by side.
    host_.reset();
    Open(false);
    capy::MusicGameManager* stage = scene->stage.get();
    const auto day = stage->background->sprite;
    const eng::GameObject* moon = nullptr;
    for (const auto& ref : scene->items)
        if (ref->id == capy::MusicObjectData::kDarkModeId) moon = ref->gameObject();
    ASSERT_NE(moon, nullptr);
    for (size_t k = 4; k < 7; ++k) Performer(k).UpdateCharacter(std::to_string(k));
    ctx_->Tap(capy::AutoplayBot::ScreenCentre(*moon));
    world().TickSeconds(0.5);
    EXPECT_TRUE(stage->isDark);
    EXPECT_EQ(stage->background->sprite, stage->darkBg);
    const std::string shot = Capture(*host_, "night.png", true, "music-stage-night.png");
    {
        const Shot night(shot);
        ASSERT_NE(night.s, nullptr);
        const eng::Camera* cam = eng::Camera::main();
        const eng::GameObject* disc = world().FindObject("Disc");
        ASSERT_NE(disc, nullptr);
        const glm::vec3 c = cam->WorldToScreenPoint(disc->transform().position());
        // Projecting the centre and a point 0.76 local units from it gives the radius in pixels,
        // whatever the camera's scale.
        const glm::vec3 e = cam->WorldToScreenPoint(disc->transform().TransformPoint({0.76f, 0.0f, 0.0f}));
        const float r = glm::distance(glm::vec2(c), glm::vec2(e));
        EXPECT_GT(RingContrast(night, {c.x, c.y}, r), 60.0f) << "the spinning record";
        const eng::GameObject* record = scene->recorder->startRecordBtn->gameObject();
        // This button's radius is given directly in screen pixels, so no projection is needed.
        EXPECT_GT(RingContrast(night, capy::AutoplayBot::ScreenCentre(*record), 44.0f), 60.0f)
            << "the record button";
    }
    ctx_->Tap(capy::AutoplayBot::ScreenCentre(*moon));
    world().TickFrames(2);
    EXPECT_FALSE(stage->isDark);
    EXPECT_EQ(stage->background->sprite, day);
}

// After a take the code shows with a copy button; a pasted code plays on a stage opened again for it,
// and a bad one says so in a toast.
TEST_F(MusicStageUiTest, TheShareCodeIsCopiedAndAPastedCodePlays) {
    // The headless host opens no video subsystem; a windowed game has one, and with it a clipboard
    // (the dummy driver keeps it in memory).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // SDL chooses its video driver during this call, so the hint above must already be set.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Its destructor balances the successful init on every way out, including the early return of
    // a failed ASSERT.
    struct Quit {
        ~Quit() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    } quit;
    capy::AudioRecordManager* rec = scene->recorder.get();
    const capy::ShareCodePanel* panel = world().FindObjectOfType<capy::ShareCodePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->strip->activeSelf()) << "no code before a take";
    EXPECT_TRUE(panel->pasteButton->gameObject()->activeInHierarchy());
    auto press = [&](const eng::GameObject& o) {
        ctx_->Tap(capy::AutoplayBot::ScreenCentre(o));
        world().TickFrames(2);
    };

    rec->StartRecordProcess();
    // Recording starts after the preparation time; the extra 0.2 s puts the placement below inside
    // the take.
    world().TickSeconds(rec->prepareTime + 0.2);
    EXPECT_FALSE(panel->pasteButton->gameObject()->activeInHierarchy()) << "not while recording";
    Performer(4).UpdateCharacter("1");
    world().TickSeconds(1.0);
    rec->StopRecording();
    world().TickFrames(2);
    const std::string code = scene->shareCode();
    ASSERT_EQ(code.rfind("CAPY-", 0), 0u);
    ASSERT_TRUE(panel->strip->activeInHierarchy());
    // The strip shows a shortened code, while the copy button must put the full one on the
    // clipboard.
    EXPECT_EQ(panel->codeText->text(), capy::ShareCodePanel::Shortened(code));
    EXPECT_LT(panel->codeText->text().size(), code.size());
    press(*panel->copyButton->gameObject());
    EXPECT_EQ(eng::GetClipboardText(), code);
    EXPECT_TRUE(Toasted(capy::ShareCodePanel::kCopiedToast));

    press(*rec->returnBtn->gameObject());
    ASSERT_TRUE(panel->pasteButton->gameObject()->activeInHierarchy());
    EXPECT_TRUE(panel->strip->activeInHierarchy()) << "the take stays, and its code";
    {
        eng::LogCapture log;
        ASSERT_TRUE(eng::SetClipboardText("CAPY-notacode"));
        press(*panel->pasteButton->gameObject());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[MusicScene] 粘贴的分享码无法读取: "));
        EXPECT_TRUE(Toasted(capy::ShareCodePanel::kBadCodeToast));
        // A reopened stage would be a different object, so finding the same pointer a second later
        // shows the bad code changed nothing.
        world().TickSeconds(1.0);
        EXPECT_EQ(world().FindObjectOfType<capy::MusicScene>(), scene) << "the stage stays";
    }

    std::string padded = " ";  // a pasted code may come with spaces round it
    padded += code;
    padded += " ";
    ASSERT_TRUE(eng::SetClipboardText(padded));
    press(*panel->pasteButton->gameObject());
    // The old pointer is compared here, not read, since its stage is being replaced. The limit of
    // 300 frames makes a missing reopen fail instead of hang.
    for (int i = 0; i < 300 && world().FindObjectOfType<capy::MusicScene>() == scene; ++i)
        world().TickFrames(1);
    world().TickFrames(2);
    scene = world().FindObjectOfType<capy::MusicScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->replayCodeState(), "ok");
    EXPECT_EQ(scene->shareCode(), code);
    // The take lasts about 1.2 s, so 0.7 s past the delay is still mid-replay; the longer wait
    // after it runs well beyond the end.
    world().TickSeconds(capy::MusicScene::kCodeReplayDelay + 0.7);
    EXPECT_TRUE(scene->recorder->isReplaying);
    world().TickSeconds(capy::MusicScene::kCodeReplayDelay + 3.0);
    EXPECT_TRUE(scene->codeReplayDone());
    EXPECT_GT(scene->recorder->eventsReplayed, 0);
}

}  // namespace
}  // namespace gametest
