// The audio service on the engine's mixer (null device, driven by the manual clock) and real clips
// from the assets folder.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <variant>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/resources/resources.h"
#include "engine/storage/key_value_store.h"
#include "tests/support/test_world.h"
#include "ui/audio_manager.h"

namespace capytest {
namespace {

// Fixture whose helpers look at the service from outside: the samples a source put out, the values
// a second connection finds in the store file, and the objects made for effects. A test adds the
// audio system or the store itself, so leaving one out is a case of its own.
class AudioManagerTest : public TestWorld {
  protected:
    // The object's name must not be "AudioSource": the music player sits on this object, and
    // EffectObjects would then count it as an effect.
    capy::AudioManager* MakeService(const char* name = "AudioManager") {
        return world().CreateObject(name)->AddComponent<capy::AudioManager>();
    }
    // The loudest sample `src` contributed over its newest 1024 frames (0: silent).
    static float Peak(const eng::AudioSource& src) {
        // Zeroed, so a source that fills in nothing reads as silent. After a switch a test has to
        // run on past these 1024 frames, or the window still holds older sound: at 44.1 kHz they
        // last about 23 ms, well inside the 0.1 s the tests wait.
        std::array<float, 1024> out{};
        src.GetOutputData(out.data(), static_cast<int>(out.size()), 0);
        float peak = 0.0f;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
    // What a second connection reads from the store file: only committed values.
    std::optional<int> Committed(const char* key) {
        // HasKey tells a switch that was never written (nullopt) from a stored one. The fallback
        // -1 is neither 0 nor 1, so it cannot pass for a switch position.
        eng::KeyValueStore s(tempDir() / "prefs.db");
        if (!s.HasKey(key)) return std::nullopt;
        return s.GetInt(key, -1);
    }
    // Opens the same file that Committed reads. Call it before MakeService where stored values
    // matter, since the switches are read when the service is created.
    eng::KeyValueStore& Store() { return world().AddSystem<eng::KeyValueStore>(tempDir() / "prefs.db"); }
    // Tells effects from the music player by object name alone. The pointers are raw, so a test
    // that ticks past an effect's life wraps them in eng::Ref first.
    std::vector<eng::GameObject*> EffectObjects() {
        std::vector<eng::GameObject*> out;
        for (eng::AudioSource* s : world().FindObjectsOfType<eng::AudioSource>(true))
            if (s->gameObject()->name == "AudioSource") out.push_back(s->gameObject());
        return out;
    }
};

TEST_F(AudioManagerTest, FirstServiceIsTheInstanceSurvivesScenesAndASecondDestroysItsOwnObject) {
    world().RegisterScene(0, "Start", [](eng::World&) {});
    // Loading this scene builds a second service while the first is still alive, which is the
    // duplicate case under test.
    world().RegisterScene(
        1, "Game", [](eng::World& w) { w.CreateObject("SceneCopy")->AddComponent<capy::AudioManager>(); });
    world().LoadScene(0);
    capy::AudioManager* first = MakeService();
    EXPECT_EQ(capy::AudioManager::Instance(), first);
    ASSERT_TRUE(first->bgmSource);
    EXPECT_EQ(first->bgmSource->gameObject(), first->gameObject());

    world().LoadScene(1);
    Tick();
    EXPECT_EQ(capy::AudioManager::Instance(), first) << "the first one survived the scene change";
    EXPECT_EQ(world().FindObject("SceneCopy"), nullptr) << "the scene's copy destroyed its own object";
    EXPECT_EQ(world().FindObjectsOfType<capy::AudioManager>().size(), 1u);

    world().DestroyImmediate(first->gameObject());
    EXPECT_EQ(capy::AudioManager::Instance(), nullptr) << "cleared with its object";
}

TEST_F(AudioManagerTest, BackgroundMusicByNameLoopsAndRestartsFromTheBeginning) {
    world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null);
    capy::AudioManager* audio = MakeService();
    audio->PlayBGM("大厅bgm", true, 0.5f);
    eng::AudioSource* src = audio->bgmSource.get();
    ASSERT_TRUE(src->clip);
    // PlayBGM takes the bare name and looks under "Audio/". The check compares clips by identity,
    // so it counts on a repeated Load of one path giving the same clip.
    EXPECT_EQ(src->clip, eng::Resources::Load<eng::AudioClip>("Audio/大厅bgm"));
    EXPECT_TRUE(src->loop);
    EXPECT_FLOAT_EQ(src->volume, 0.5f);

    TickSeconds(0.5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GT(src->time(), 0.4f);
    audio->PlayBGM("大厅bgm", true, 0.5f);
    Tick();
    // Had the second call let the music run on, the position would still be above the 0.4 s
    // checked before it.
    EXPECT_LT(src->time(), 0.05f) << "the same name starts over";

    audio->PlayBGM("游戏内bgm", true, 0.8f);
    EXPECT_EQ(src->clip, eng::Resources::Load<eng::AudioClip>("Audio/游戏内bgm"))
        << "the new clip replaces the old";
    EXPECT_FLOAT_EQ(src->volume, 0.8f);
    // Taken from the clip, so the test still runs half a second past the end if the asset changes
    // length.
    const double length = src->clip->length();
    TickSeconds(length + 0.5);
    EXPECT_TRUE(src->isPlaying()) << "looping music plays past its end";
}

TEST_F(AudioManagerTest, StoppedMusicStaysSilentUntilStartedAndPlayedAgain) {
    world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null);
    capy::AudioManager* audio = MakeService();
    eng::AudioSource* src = audio->bgmSource.get();
    audio->PlayBGM("大厅bgm", true, 0.5f);
    Tick();
    audio->StopBGM();
    Tick();
    EXPECT_FALSE(src->isPlaying());

    // A clip set while the music is stopped does not sound, and it does not wait for the restart
    // either: StartBGM below leaves the player without a clip, so only a PlayBGM after StartBGM is
    // heard.
    audio->PlayBGM("游戏内bgm", true, 0.8f);
    Tick();
    EXPECT_EQ(src->clip, eng::Resources::Load<eng::AudioClip>("Audio/游戏内bgm"))
        << "the clip goes on the player";
    EXPECT_FALSE(src->isPlaying()) << "but a disabled player is silent";

    audio->StartBGM();
    Tick();
    EXPECT_FALSE(src->clip);
    EXPECT_FALSE(src->isPlaying());
    audio->PlayBGM("游戏内bgm", true, 0.8f);
    Tick();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "AudioSource")) << "no refused Play along the way";
}

TEST_F(AudioManagerTest, EachEffectPlaysOnItsOwnObjectForTwoSeconds) {
    world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null);
    capy::AudioManager* audio = MakeService();
    // The 2.0f is the volume, as the check on the source shows, not the two-second life, which the
    // caller does not pass.
    audio->PlayEffect("点击", 2.0f);
    audio->PlayEffect("Combo3", 2.0f);
    auto effects = EffectObjects();
    ASSERT_EQ(effects.size(), 2u);
    // These references turn false once their objects are destroyed, which is how the end of each
    // effect is seen below. The raw pointers in `effects` must not be used after that.
    eng::Ref<eng::GameObject> a(effects[0]), b(effects[1]);
    EXPECT_EQ(a->GetComponent<eng::AudioSource>()->clip, eng::Resources::Load<eng::AudioClip>("Audio/点击"));
    EXPECT_EQ(b->GetComponent<eng::AudioSource>()->clip,
              eng::Resources::Load<eng::AudioClip>("Audio/Combo3"));
    EXPECT_FLOAT_EQ(a->GetComponent<eng::AudioSource>()->volume, 2.0f);
    Tick();
    EXPECT_TRUE(a->GetComponent<eng::AudioSource>()->isPlaying());
    EXPECT_TRUE(b->GetComponent<eng::AudioSource>()->isPlaying());
    ASSERT_EQ(audio->effectRequests().size(), 2u);
    EXPECT_EQ(audio->effectRequests()[1].name, "Combo3");

    // Brackets the two seconds: one frame plus 1.9 s is still short of them, and another 0.15 s
    // goes past.
    TickSeconds(1.9);
    EXPECT_TRUE(a && b);
    TickSeconds(0.15);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(audio->bgmSource) << "the music player is untouched";
}

TEST_F(AudioManagerTest, MissingClipIsLoggedByNameAndLeavesThePlayerSilent) {
    world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null);
    capy::AudioManager* audio = MakeService();
    audio->PlayBGM("没有这首歌", true, 1.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "\"Audio/没有这首歌\""));
    EXPECT_FALSE(audio->bgmSource->clip);
    audio->PlayEffect("没有这个音效", 1.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "\"Audio/没有这个音效\""));
    Tick();
    EXPECT_FALSE(audio->bgmSource->isPlaying());
    EXPECT_EQ(EffectObjects().size(), 1u) << "the effect's object still lives its two seconds";
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, ""));
}

TEST_F(AudioManagerTest, WithoutAnAudioSystemCallsStillWorkSilently) {
    capy::AudioManager* audio = MakeService();
    audio->PlayBGM("大厅bgm", true, 0.5f);
    audio->PlayEffect("按钮", 1.0f);
    eng::Ref<eng::GameObject> effect(EffectObjects().at(0));
    // The effect's object goes away on time with no mixer running, so its removal cannot hang on
    // the clip having finished.
    TickSeconds(2.1);
    EXPECT_FALSE(effect);
    EXPECT_TRUE(log.Contains("makes no sound"));
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, ""));
}

TEST_F(AudioManagerTest, InitFindsOrAddsTheMusicPlayer) {
    capy::AudioManager* audio = MakeService();
    eng::AudioSource* made = audio->bgmSource.get();
    // Destroys only the component. Its object and the service stay, so Init has somewhere to put a
    // new player.
    world().DestroyImmediate(made);
    EXPECT_FALSE(audio->bgmSource);
    audio->Init();
    ASSERT_TRUE(audio->bgmSource);
    EXPECT_EQ(audio->bgmSource->gameObject(), audio->gameObject());

    eng::AudioSource* again = audio->bgmSource.get();
    audio->Init();
    EXPECT_EQ(audio->bgmSource.get(), again) << "an existing player is kept";
}

TEST_F(AudioManagerTest, SwitchesAreReadFromTheStoreAtCreation) {
    using Stored = std::variant<std::monostate, int, std::string>;
    // One start-up: what the store holds for each switch, and what the service should make of it.
    // The monostate alternative means the key is not written at all.
    struct Case {
        const char* name;
        Stored music, sound;
        bool musicOn, soundOn, warns;
    };
    // Only a stored 0 turns a switch off. A missing key means on without a warning, while 7 or the
    // text "off" also means on but is logged.
    const Case cases[] = {
        {"nothing stored", {}, {}, true, true, false},
        {"music off", 0, {}, false, true, false},
        {"effects off", {}, 0, true, false, false},
        {"both off", 0, 0, false, false, false},
        {"both on", 1, 1, true, true, false},
        {"a number out of range", 7, 1, true, true, true},
        {"a text", 1, std::string("off"), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new service, because the switches are read at creation, and a cleared
        // log: otherwise the warning from "a number out of range" would satisfy the check for "a
        // text".
        ResetWorld();
        log.Clear();
        eng::KeyValueStore& store = Store();
        store.DeleteAll();
        const auto put = [&store](const char* key, const Stored& v) {
            if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
            if (const std::string* t = std::get_if<std::string>(&v)) store.SetString(key, *t);
        };
        put(capy::AudioManager::kMusicKey, c.music);
        put(capy::AudioManager::kSoundKey, c.sound);
        capy::AudioManager* audio = MakeService();
        EXPECT_EQ(audio->IsMusicOn(), c.musicOn);
        EXPECT_EQ(audio->IsSoundOn(), c.soundOn);
        EXPECT_EQ(audio->bgmSource->mute, !c.musicOn);
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, "不是 0 或 1"), c.warns);
    }
}

TEST_F(AudioManagerTest, MusicSwitchSilencesTheMusicAtOnceKeepsItsPlaceAndIsCommitted) {
    Store();
    world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null);
    capy::AudioManager* audio = MakeService();
    eng::AudioSource* src = audio->bgmSource.get();
    audio->PlayBGM("大厅bgm", true, 0.5f);
    TickSeconds(0.3);
    // Without this the zero peaks below would prove nothing, as music that never sounded gives
    // them too.
    ASSERT_GT(Peak(*src), 0.0f) << "the music is heard to begin with";

    audio->SetMusicOn(false);
    EXPECT_EQ(Committed(capy::AudioManager::kMusicKey), 0) << "committed at the press";
    EXPECT_EQ(Committed(capy::AudioManager::kSoundKey), std::nullopt) << "the other switch untouched";
    TickSeconds(0.1);
    EXPECT_EQ(Peak(*src), 0.0f);
    // 0.3 s heard plus 0.1 s muted puts the position near 0.4 s. A switch that paused or restarted
    // the music would not get past 0.3 s.
    const float place = src->time();
    EXPECT_GT(place, 0.3f) << "the music keeps its place while silent";

    // Another screen's music, and the music stage's stop and start on the way, stay silent.
    audio->PlayBGM("游戏内bgm", true, 0.8f);
    TickSeconds(0.1);
    EXPECT_EQ(Peak(*src), 0.0f);
    audio->StopBGM();
    audio->StartBGM();
    audio->PlayBGM("大厅bgm", true, 0.5f);
    TickSeconds(0.1);
    EXPECT_EQ(Peak(*src), 0.0f);
    // Playing with a zero peak shows that the switch mutes the player and does not stop it, so
    // SetMusicOn(true) needs no new PlayBGM.
    EXPECT_TRUE(src->isPlaying());

    audio->SetMusicOn(true);
    TickSeconds(0.1);
    EXPECT_GT(Peak(*src), 0.0f) << "heard again at once, without a new PlayBGM";
    EXPECT_EQ(Committed(capy::AudioManager::kMusicKey), 1);
}

TEST_F(AudioManagerTest, SoundSwitchStopsSoundingEffectsAndRefusesNewOnesButNotTheMusic) {
    Store();
    world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null);
    capy::AudioManager* audio = MakeService();
    audio->PlayBGM("大厅bgm", true, 0.5f);
    audio->PlayEffect("Combo3", 2.0f);
    Tick();
    eng::Ref<eng::AudioSource> sounding(EffectObjects().at(0)->GetComponent<eng::AudioSource>());
    ASSERT_TRUE(sounding->isPlaying());

    audio->SetSoundOn(false);
    EXPECT_EQ(Committed(capy::AudioManager::kSoundKey), 0);
    EXPECT_EQ(Committed(capy::AudioManager::kMusicKey), std::nullopt);
    Tick();
    EXPECT_FALSE(sounding->isPlaying()) << "an effect still sounding stops";
    audio->PlayEffect("按钮", 1.0f);
    audio->PlayClick("按钮");
    // The one object left is Combo3's, stopped but still within its two seconds. The count of 2
    // further down includes it as well, so the ticks in this test must add up to less than that.
    EXPECT_EQ(EffectObjects().size(), 1u) << "no new effect player";
    EXPECT_EQ(audio->bgmSource->clip, eng::Resources::Load<eng::AudioClip>("Audio/大厅bgm"))
        << "the refused click did not take the music's player";
    // A refused effect is still recorded, with `played` false, so the requests list what was asked
    // for and not only what sounded.
    ASSERT_FALSE(audio->effectRequests().empty());
    EXPECT_EQ(audio->effectRequests().back().name, "按钮");
    EXPECT_FALSE(audio->effectRequests().back().played);
    TickSeconds(0.1);
    EXPECT_GT(Peak(*audio->bgmSource), 0.0f) << "the music plays on";

    audio->SetSoundOn(true);
    audio->PlayEffect("按钮", 1.0f);
    Tick();
    EXPECT_EQ(EffectObjects().size(), 2u);
    EXPECT_TRUE(audio->effectRequests().back().played);
}

TEST_F(AudioManagerTest, WithoutAStoreTheSwitchesWorkForTheRunAndSaySo) {
    // No Store() call here: the switch still changes and mutes the player, and the missing store
    // brings a warning, not an error.
    capy::AudioManager* audio = MakeService();
    EXPECT_TRUE(audio->IsMusicOn());
    audio->SetMusicOn(false);
    EXPECT_FALSE(audio->IsMusicOn());
    EXPECT_TRUE(audio->bgmSource->mute);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "只在本次运行有效"));
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, ""));
}

}  // namespace
}  // namespace capytest
