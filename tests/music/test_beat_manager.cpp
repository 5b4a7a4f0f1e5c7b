// The beat clock on the audio system's sample clock: its tempo, one beat a frame after a stall, the
// paused game, and the step that restarts every source together.
#include <cmath>

#include "music/beat_manager.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::BeatManager;

constexpr float kFrame = 1.0f / 60.0f;

class BeatTest : public MusicWorld {
  protected:
    BeatManager* Beat(float bpm) {
        eng::BuildScope scope(world());
        auto* b = world().CreateObject("BeatManager")->AddComponent<BeatManager>();
        b->bpm = bpm;
        return b;
    }
    // A plain looping player (not a performer) of a long clip, so its play position only grows.
    eng::AudioSource* Player(const std::string& name) {
        auto* s = world().CreateObject(name)->AddComponent<eng::AudioSource>();
        s->clip = Tone(500, 0.2f, 20.0, name);
        s->loop = true;
        s->Play();
        return s;
    }
};

TEST_F(BeatTest, BeatsFollowTheTempoOnTheAudioClock) {
    for (float bpm : {30.0f, 120.0f}) {
        SCOPED_TRACE(bpm);
        ResetWorld();
        auto& sys = world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, kRate, 512);
        BeatManager* b = Beat(bpm);
        Tick();
        const double interval = 60.0 / bpm;
        EXPECT_DOUBLE_EQ(b->beatInterval, interval);
        const double first = b->nextBeatTime;
        EXPECT_NEAR(first, sys.dspTime() + interval, kFrame + 1e-9);
        int beats = 0;
        double expected = first;
        while (sys.dspTime() < first + 8.0) {
            const double before = b->nextBeatTime;
            Tick();
            if (b->nextBeatTime != before) {
                ++beats;
                // Handled in the first frame that sees the beat on the clock, then one interval on.
                EXPECT_DOUBLE_EQ(before, expected);
                EXPECT_DOUBLE_EQ(b->nextBeatTime, before + interval);
                EXPECT_GE(sys.dspTime(), before);
                EXPECT_LT(sys.dspTime(), before + 2 * kFrame);
                expected += interval;
            }
        }
        EXPECT_EQ(beats, static_cast<int>(std::floor(8.0 / interval)));
    }
}

TEST_F(BeatTest, AStallIsCaughtUpOneBeatAFrame) {
    BeatManager* b = Beat(120.0f);
    TickFrames(3);
    const double next = b->nextBeatTime;
    Tick(3 * 0.5f + 0.1f);  // a long frame: the clock ends three beats on
    std::vector<int> frames;
    std::vector<double> handled;
    for (int i = 0; i < 6; ++i) {
        const double before = b->nextBeatTime;
        Tick();
        if (b->nextBeatTime != before) {
            handled.push_back(before);
            frames.push_back(i);
        }
    }
    // The first frame that sees the late clock handles one beat; the next two frames the others.
    EXPECT_EQ(handled, (std::vector<double>{next, next + 0.5, next + 1.0}));
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
}

TEST_F(BeatTest, APausedGameCountsBeatsButRunsNoStepUntilItResumes) {
    BeatManager* b = Beat(120.0f);
    eng::AudioSource* player = Player("Radio");
    Tick();
    eng::Time::SetTimeScale(0.0f);
    const double counted = b->nextBeatTime;
    TickSeconds(2.6);
    EXPECT_NEAR(b->nextBeatTime - counted, 2.5, 1e-9);  // five beats counted while paused
    EXPECT_EQ(b->pendingSteps(), 5);
    EXPECT_GT(player->time(), 2.5f);  // nothing restarted it

    eng::Time::SetTimeScale(1.0f);
    TickFrames(2);
    EXPECT_LT(player->time(), 3 * kFrame);
    EXPECT_EQ(b->pendingSteps(), 0);
}

TEST_F(BeatTest, TheStepRestartsOtherSoundsAnimatesPerformersAndLeavesTheLoopsInTime) {
    BeatManager* b = Beat(30.0f);
    capy::Character* drummer = Performer("Drummer");
    capy::Character* muted = Performer("Muted");
    eng::AudioSource* radio = Player("Radio");
    eng::AudioSource* offstage = Player("Offstage");
    TickSeconds(0.3);
    drummer->UpdateCharacter(kLow);  // no high band: only the step animates it
    muted->UpdateCharacter(kLow);
    TickSeconds(2.1);
    RunPastNextBar();
    muted->Mute();
    TickSeconds(0.5);
    offstage->gameObject()->SetActive(false);
    const float offstageAt = offstage->time();
    ASSERT_GT(offstageAt, 0.4f);
    ASSERT_EQ(drummer->animator->currentStateName(), "Rest");

    // The step for the next beat waits the time left until it, then runs in one frame.
    const double beat = b->nextBeatTime;
    const double loopAt = drummer->audioSource->time();
    const uint64_t transportAt = audio.transportFrames();
    b->PlayAllAudioOnBeat();
    EXPECT_EQ(b->nextBeatTime, beat);
    while (b->pendingSteps() > 0) {
        EXPECT_LT(audio.dspTime(), beat + 2 * kFrame);
        Tick();
    }
    EXPECT_GE(audio.dspTime(), beat);
    EXPECT_LT(radio->time(), 2 * kFrame);
    // The performer's loop is on the transport already: the step does not cut it back.
    ASSERT_TRUE(drummer->audioSource->onTransport());
    const double ran = static_cast<double>(audio.transportFrames() - transportAt) / kRate;
    EXPECT_NEAR(drummer->audioSource->time(), std::fmod(loopAt + ran, drummer->audioSource->clip->length()),
                2.0 / kRate);
    EXPECT_TRUE(drummer->animator->currentStateName().starts_with("Bounce") ||
                drummer->animator->currentStateName().starts_with("Sway"));
    // The muted performer stays silent, and the inactive player is left alone.
    EXPECT_FALSE(muted->isAudible());
    EXPECT_EQ(Loudness(*muted), 0.0);
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "cannot play a disabled audio source"));
    offstage->gameObject()->SetActive(true);
    EXPECT_NEAR(offstage->time(), offstageAt, 1e-4f);
}

TEST_F(BeatTest, WithoutAnAudioSystemItCountsOnUnscaledTime) {
    ResetWorld();
    BeatManager* b = Beat(60.0f);
    Tick();
    EXPECT_TRUE(log.Contains("没有音频系统"));
    const double first = b->nextBeatTime;
    TickSeconds(1.1);
    EXPECT_NEAR(b->nextBeatTime, first + 1.0, 1e-9);
}

TEST_F(BeatTest, AnInvalidTempoFallsBackToThirty) {
    BeatManager* b = Beat(0.0f);
    Tick();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "bpm"));
    EXPECT_DOUBLE_EQ(b->beatInterval, 2.0);
}

}  // namespace
}  // namespace musictest
