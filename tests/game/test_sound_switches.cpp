// The "音乐" and "音效" switches in a headless host, pressed through the pointer path: on the lobby's
// settings panel and the puzzle's pause panel, each press heard (or not) at once and committed, a
// fresh host on the same store starting as left, and the music stage's performers playing whatever
// the switches say.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/lobby_ads.h"
#include "game/music_scene.h"
#include "game/puzzle_scene.h"
#include "game/register_game_scenes.h"
#include "host/game_hooks.h"
#include "host/headless_runner.h"
#include "music/character.h"
#include "music/music_game_manager.h"
#include "music/performance_code.h"
#include "puzzle/brick_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/support/file_probes.h"
#include "ui/audio_manager.h"
#include "ui/ui_base_sample.h"

namespace gametest {
namespace {

// The stored value of `key` as the sqlite3 client reads it from the file ("" when absent).
std::string StoredValue(const std::string& db, const char* key) {
    // An absent key gives no row and so an empty string, which lets the tests tell "never written"
    // from a stored "0". The client's trailing newline is stripped, since "0\n" would not equal
    // "0".
    std::string out =
        capytest::Sqlite3Cli(db, std::string("SELECT value FROM prefs WHERE key='") + key + "'");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The loudest sample `src` put into the mix over its newest 1024 frames (0: silent).
float Peak(const eng::AudioSource& src) {
    // The buffer starts at zero, so frames that GetOutputData leaves alone count as silence.
    // Absolute values are compared because a sample of -0.5 is as loud as 0.5.
    std::array<float, 1024> out{};
    src.GetOutputData(out.data(), static_cast<int>(out.size()), 0);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
}

// Drives a real headless host through taps. Sound is judged by the mixed samples and the effect
// players, saving by reading the store file from outside the host.
class SoundSwitchesTest : public GameTest {
  protected:
    // Starts a run on the fixture's store, whatever store the options named. A second call in the
    // same test is therefore a new run on the file the first one wrote.
    void Open(capy::AppOptions o) {
        o.store = store;
        // The old host goes first. Assigning the new one directly would construct it while the old
        // one still lived with the same store. Until ctx_ is replaced below it still refers to the
        // old host, so nothing may tap in between.
        host_.reset();
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, SceneHooks());
        ctx_ = std::make_unique<capy::AutoplayContext>(&host_->ui(), host_->options());
        Tick(2);
        audio = capy::AudioManager::Instance();
        ASSERT_NE(audio, nullptr);
    }
    eng::World& world() { return host_->world(); }
    void Tick(int frames = 1) { world().TickFrames(frames); }
    // The tap goes to a place on the screen and not to the object itself, so the target must be
    // visible and uncovered. A null target fails here but ends only this helper, and the test
    // carries on.
    void Press(const eng::GameObject* o) {
        ASSERT_NE(o, nullptr);
        ctx_->Tap(ScreenCentre(*o));
        Tick();
    }
    // The switch `name` ("MusicSwitch", "SoundSwitch") on the card of `panel`.
    eng::Toggle* Switch(const eng::Ref<capy::UIBaseSample>& panel, const char* name) {
        // The path comes out as, say, "Card/MusicSwitch/Toggle". A missing panel or child gives
        // null, which the tests assert on before they use the result.
        eng::GameObject* o =
            panel ? panel->gameObject()->Find(std::string("Card/") + name + "/Toggle") : nullptr;
        return o ? o->GetComponent<eng::Toggle>() : nullptr;
    }
    // Effect players alive now: each PlayEffect that was heard makes one for 2 s.
    size_t Effects() {
        // Players are recognised by their object's name. As each is short-lived, a count means
        // something only against one taken just before the press in question.
        size_t n = 0;
        for (eng::AudioSource* s : world().FindObjectsOfType<eng::AudioSource>(true))
            n += s->gameObject()->name == "AudioSource";
        return n;
    }
    // The frames run before the peak is read, so that samples mixed before a press have left the
    // 1024-frame window. Otherwise music just switched off would still seem audible.
    float MusicPeak(int frames = 10) {
        Tick(frames);
        return Peak(*audio->bgmSource);
    }

    const std::string store = TempPath("prefs.db");
    std::unique_ptr<capy::GameHost> host_;
    std::unique_ptr<capy::AutoplayContext> ctx_;
    // Belongs to the current host's world, so each Open has to fetch it again.
    capy::AudioManager* audio = nullptr;
};

capy::AppOptions SceneOptions(int scene) {
    capy::AppOptions o;
    o.headless = true;
    o.seed = 3;
    o.noRender = true;
    o.scene = scene;
    return o;
}

// Follows both switches through off, a new run and on again. After each press the other switch's
// stored value or sound is checked too, so a press that wrote or muted both would fail.
TEST_F(SoundSwitchesTest, LobbySettingsSwitchEachSoundAloneCommitAndANewRunStartsAsLeft) {
    Open(SceneOptions(capy::kLobbySceneIndex));
    capy::LobbyAds* ads = world().FindObjectOfType<capy::LobbyAds>();
    ASSERT_NE(ads, nullptr);
    ASSERT_GT(MusicPeak(20), 0.0f) << "the lobby music is heard to begin with";
    Press(ads->settingsButton->gameObject());
    Tick(30);  // the panel's fade-in
    eng::Toggle* music = Switch(ads->settingsPanel, "MusicSwitch");
    eng::Toggle* sound = Switch(ads->settingsPanel, "SoundSwitch");
    ASSERT_TRUE(music && sound);
    EXPECT_TRUE(music->isOn() && sound->isOn()) << "both on for a new player";

    // Counted after the settings button's press, so that button's own click is not taken for the
    // switch's.
    size_t effects = Effects();
    Press(music->gameObject());
    EXPECT_FALSE(music->isOn());
    EXPECT_EQ(music->gameObject()->Find("State")->GetComponent<eng::Text>()->text(), "关");
    EXPECT_EQ(MusicPeak(), 0.0f) << "the music falls silent at the press";
    EXPECT_EQ(StoredValue(store, "MusicOn"), "0");
    EXPECT_EQ(StoredValue(store, "SoundOn"), "") << "the other switch is not written";
    EXPECT_EQ(Effects(), effects + 1) << "the effects still sound: the press clicked";

    // One count covers the next two presses. The sound switch must already be off when its own
    // click would play, and the close button comes after it.
    effects = Effects();
    Press(sound->gameObject());
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(StoredValue(store, "SoundOn"), "0");
    Press(ads->settingsClose->gameObject());
    EXPECT_EQ(Effects(), effects) << "neither this switch nor the close button made a sound";

    // A new run on the same file: both silent from the start, and the panel says so.
    Open(SceneOptions(capy::kLobbySceneIndex));
    ads = world().FindObjectOfType<capy::LobbyAds>();
    EXPECT_FALSE(audio->IsMusicOn());
    EXPECT_FALSE(audio->IsSoundOn());
    // Playing and audible are checked apart: a muted source keeps running, and the press further
    // down makes it heard without anything restarting it here.
    EXPECT_TRUE(audio->bgmSource->isPlaying()) << "the lobby music runs, muted";
    EXPECT_EQ(MusicPeak(20), 0.0f);
    Press(ads->settingsButton->gameObject());
    Tick(30);
    music = Switch(ads->settingsPanel, "MusicSwitch");
    sound = Switch(ads->settingsPanel, "SoundSwitch");
    ASSERT_TRUE(music && sound);
    EXPECT_FALSE(music->isOn());
    EXPECT_FALSE(sound->isOn());

    effects = Effects();
    Press(music->gameObject());
    EXPECT_GT(MusicPeak(), 0.0f) << "switched on again: heard at once";
    EXPECT_EQ(StoredValue(store, "MusicOn"), "1");
    EXPECT_EQ(StoredValue(store, "SoundOn"), "0");
    EXPECT_EQ(Effects(), effects) << "the effects stay off";
    Press(sound->gameObject());
    // The reverse of switching off: the setting has to take effect before the click, or this press
    // would stay silent.
    EXPECT_EQ(Effects(), effects + 1) << "switching the effects on answers with a click";
    EXPECT_EQ(StoredValue(store, "SoundOn"), "1");
}

// The switches are pressed in the opposite order to the lobby test, so this time it is the music
// key that must stay unwritten after the first press.
TEST_F(SoundSwitchesTest, PausePanelSwitchesHoldForTheRestOfTheLevel) {
    capy::AppOptions o = Options(1);
    // Without autoplay only the test's own presses act on the level.
    o.autoplay = false;
    Open(o);
    capy::PuzzleScene* scene = world().FindObjectOfType<capy::PuzzleScene>();
    ASSERT_NE(scene, nullptr);
    // The limit of 1200 frames ends the loop even if the deal never finishes.
    for (int i = 0; i < 1200 && scene->brickManager->IsDealing(); ++i) Tick();
    ASSERT_GT(MusicPeak(), 0.0f) << "the level's music is heard";

    Press(scene->pauseButton->gameObject());
    Tick(30);
    eng::Toggle* music = Switch(scene->pausePanel, "MusicSwitch");
    eng::Toggle* sound = Switch(scene->pausePanel, "SoundSwitch");
    ASSERT_TRUE(music && sound);
    Press(sound->gameObject());
    EXPECT_EQ(StoredValue(store, "SoundOn"), "0");
    EXPECT_EQ(StoredValue(store, "MusicOn"), "");
    EXPECT_TRUE(music->isOn());
    Press(music->gameObject());
    EXPECT_EQ(StoredValue(store, "MusicOn"), "0");
    EXPECT_TRUE(scene->pausePanel->IsShowing()) << "the switches leave the level paused";

    // Both switches are off by now, so the resume press must leave this count as it is.
    const size_t effects = Effects();
    Press(scene->resumeButton->gameObject());
    EXPECT_FALSE(scene->pausePanel->IsShowing());
    EXPECT_EQ(MusicPeak(30), 0.0f) << "the level plays on without its music";
    EXPECT_EQ(Effects(), effects) << "nor the resume button's sound";
}

// The switches govern the background music and the effects, while a performer's music is the
// stage's content and has to be heard regardless.
TEST_F(SoundSwitchesTest, MusicStagePerformersPlayWithBothSwitchesOff) {
    {
        // The inner scope closes this store before the host opens the same file, so the host reads
        // the zeros as settings left by an earlier run.
        eng::KeyValueStore s(store);
        s.SetInt(capy::AudioManager::kMusicKey, 0);
        s.SetInt(capy::AudioManager::kSoundKey, 0);
        ASSERT_TRUE(s.Save());
    }
    capy::PerformanceRecording rec;
    rec.setIndex = 2;
    rec.totalRecordTime = 8.0f;
    // A single event 0.6 s into the recording; the same 0.6 is part of the wait below. A bar of
    // four beats at 105 a minute lasts 4 * 60 / 105, about 2.29 s, so the 2.4 at the end of that
    // wait covers a whole one.
    rec.events = {{0.6f, "capy5", "1", capy::PerformanceRecorder::EventType::PlaceMusicBox, 0}};
    capy::AppOptions o = SceneOptions(capy::kMusicSceneIndex);
    // The scene number is dropped, so the replay code alone has to lead to the music stage.
    o.scene.reset();
    o.replayCode = capy::EncodePerformanceCode(rec, capy::MusicStagePerformerIds());
    Open(o);
    const capy::MusicScene* stage = world().FindObjectOfType<capy::MusicScene>();
    ASSERT_NE(stage, nullptr);
    // The wait, then up to a bar (2.3 s at the set's 105 a minute) to the loop's bar line.
    world().TickSeconds(capy::MusicScene::kCodeReplayDelay + 0.6 + 2.2 + 2.4);
    // Index 4 is the fifth performer, the one the event names as "capy5".
    const capy::Character* player = stage->performers[4].get();
    ASSERT_TRUE(player->audioSource->isPlaying());
    EXPECT_GT(Peak(*player->audioSource), 0.0f) << "the player's own music is heard";
}

}  // namespace
}  // namespace gametest
