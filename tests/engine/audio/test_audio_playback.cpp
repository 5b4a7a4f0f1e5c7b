// Playback through the null device: the audio clock, loops, resampling, pause, volume, scheduling
// and the silence of disabled sources.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {

using capytest::MakeClip;
using capytest::MakeSine;
using capytest::Q;

// Plays clips made in code through the null device and compares the resulting samples with values
// worked out by hand. The device mixes only as the world ticks, so Mix(n) advances the sound by
// exactly n frames at 48000 a second. Output then reads the latest frames of one source and
// MixOutput those of the final mix. Calls such as Play and SetTime change what a source answers at
// once, but are heard only from the next Mix. The parameterised fixtures build on this one, and
// the last test drives AudioMixer directly with voice commands.
class AudioPlayback : public capytest::AudioWorld {
  protected:
    std::vector<float> Output(const eng::AudioSource* s, int n, int channel = 0) {
        // Filled with 7, a level no test expects, so a sample that is not written cannot pass for
        // silence. The samples come oldest first: out[n - 1] is the frame mixed last.
        std::vector<float> out(n, 7.0f);
        s->GetOutputData(out.data(), n, channel);
        return out;
    }
    // Unlike Output, this is read after the master volume and the clamp to 1 have been applied.
    std::vector<float> MixOutput(int n, int channel = 0) {
        std::vector<float> out(n, 7.0f);
        eng::AudioListener::GetOutputData(out.data(), n, channel);
        return out;
    }
    static float MaxAbs(const std::vector<float>& v) {
        float m = 0.0f;
        for (float x : v) m = std::max(m, std::abs(x));
        return m;
    }
};

TEST_F(AudioPlayback, ClockCountsMixedFramesWhateverTheTimeScale) {
    EXPECT_EQ(audio.dspTime(), 0.0);
    const float steps[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.0123f, 0.5f, 0.0001f, 1.0f / 60.0f};
    double owed = 0.0;
    double gameTimeAtPause = 0.0;
    for (float timeScale : {1.0f, 0.0f}) {
        world().time().timeScale = timeScale;
        // Overwritten on each pass, so after the loops it holds the game time at which the scale
        // became 0.
        gameTimeAtPause = world().time().time;
        for (float dt : steps) {
            Tick(dt);
            // The sum keeps its fractions: 0.0123 s owes 590.4 frames, which brings the total to
            // 26990.4 and mixes up to 26990. The 4.8 frames of the 0.0001 s step then make it
            // 26995.2, so that step mixes 5.
            owed += static_cast<double>(dt) * kRate;
            // Every frame mixes its share and carries the remainder, so the total never drifts.
            EXPECT_EQ(audio.mixedFrames(), static_cast<uint64_t>(std::llround(owed))) << "dt " << dt;
            EXPECT_EQ(audio.dspTime(), static_cast<double>(audio.mixedFrames()) / kRate);
        }
    }
    EXPECT_EQ(world().time().time, gameTimeAtPause);  // game time froze, the audio clock did not
    EXPECT_GT(audio.dspTime(), 2 * 0.5);
}

// A looped clip of whole periods must read, across loop seams and buffer edges, exactly like one
// endless sine at the device rate: no gap, no click, no phase drift from resampling.
struct LoopCase {
    int rate;
    int channels;
};

class LoopSeam : public AudioPlayback, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopSeam, LoopedPeriodsReadAsOneContinuousSine) {
    const LoopCase c = GetParam();
    const double hz = 150.0;
    // 150 divides each of the rates used, so nothing is lost: 48000 / 150 * 7 = 2240 frames and
    // 22050 / 150 * 7 = 1029. A new rate must divide too, or the loop would not close on a whole
    // period.
    const int frames = c.rate / 150 * 7;  // seven whole periods
    auto clip = MakeClip(c.rate, c.channels, frames, [&](int ch, int i) {
        const float s = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / c.rate));
        // The channels differ in level and sign, so swapped or blended channels would fail the
        // comparison.
        return ch == 0 ? 0.8f * s : -0.4f * s;
    });
    auto* src = Source(clip, true);
    src->Play();
    // Each tick owes 830.4 frames while a loop lasts 2240 device frames, so the seam falls at
    // changing places and the clip goes round more than 40 times.
    for (int i = 0; i < 120; ++i) Tick(0.0173f);  // odd frame sizes: seams fall inside buffers
    ASSERT_TRUE(src->isPlaying());
    const int n = 2048;
    const uint64_t end = audio.mixedFrames();
    for (int ch = 0; ch < 2; ++ch) {
        // A mono clip is heard at the same level on both output channels.
        const float amp = (ch == 0 || c.channels == 1) ? 0.8f : -0.4f;
        const std::vector<float> out = Output(src, n, ch);
        float worst = 0.0f;
        for (int k = 0; k < n; ++k) {
            // The device frame that out[k] was mixed in. Play came before the first mixed frame,
            // so clip and device clock both start at 0 and the ideal sine needs no phase offset.
            const double j = static_cast<double>(end - n + k);
            const float ideal = amp * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * j / kRate));
            worst = std::max(worst, std::abs(out[k] - ideal));
        }
        // The margin covers the 16-bit samples and the resampling; a gap or a slipped phase would
        // go well beyond it.
        EXPECT_LT(worst, 2e-3f) << "rate " << c.rate << " channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LoopSeam,
                         ::testing::Values(LoopCase{48000, 1}, LoopCase{44100, 2}, LoopCase{22050, 1}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here and
                             // needs each name to be unique, as in 44100_2ch.
                             return std::to_string(info.param.rate) + "_" +
                                    std::to_string(info.param.channels) + "ch";
                         });

// Half a second of any clip lasts half a second at the device rate: 24000 frames.
class Duration : public AudioPlayback, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Duration, HalfSecondClipEndsAfterExactlyHalfASecondOfFrames) {
    const LoopCase c = GetParam();
    auto* src = Source(MakeClip(c.rate, c.channels, c.rate / 2, [](int, int) { return 0.5f; }), false);
    src->Play();
    Mix(12000);
    EXPECT_TRUE(src->isPlaying());
    // 12000 of 48000 frames is 0.25 s, whatever the clip's own rate; the tolerance is one clip
    // frame.
    EXPECT_NEAR(src->time(), 0.25f, 1.0f / c.rate);
    Mix(11999);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GT(Output(src, 1)[0], 0.4f);  // the last frame still sounds (easing towards the end)
    // This is frame 24000, the end of the clip. The source stops within the same Mix and its time
    // goes back to 0.
    Mix(1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    Mix(100);
    EXPECT_EQ(MaxAbs(Output(src, 100)), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, Duration,
                         ::testing::Values(LoopCase{22050, 1}, LoopCase{44100, 2}, LoopCase{48000, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.rate) + "_" +
                                    std::to_string(info.param.channels) + "ch";
                         });

TEST_F(AudioPlayback, PauseHoldsThePlaceAndUnPauseContinuesFromIt) {
    // A ramp of one 16-bit step a frame shows exactly which clip frame is playing.
    auto* src =
        Source(MakeClip(kRate, 1, kRate, [](int, int i) { return std::min(i, 32767) / 32768.0f; }), false);
    src->Play();
    Mix(4800);
    EXPECT_NEAR(src->time(), 0.1f, 1e-6f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    Mix(9600);
    EXPECT_NEAR(src->time(), 0.1f, 1e-6f);
    EXPECT_EQ(MaxAbs(Output(src, 480)), 0.0f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    Mix(480);
    const std::vector<float> out = Output(src, 480);
    // The first frame after the pause is clip frame 4800, the one that was due next; the 9600
    // frames mixed meanwhile moved nothing.
    for (int k = 0; k < 480; ++k) ASSERT_FLOAT_EQ(out[k], (4800 + k) / 32768.0f) << k;
    EXPECT_NEAR(src->time(), 0.11f, 1e-6f);

    // Stop rewinds; Play (also while playing) starts from the first frame.
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    src->UnPause();  // nothing paused: stays stopped
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    Mix(100);
    // Played again after 100 frames without a Stop. The last 10 frames must therefore count from
    // 0, not from 100.
    src->Play();
    Mix(10);
    const std::vector<float> again = Output(src, 10);
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(again[k], k / 32768.0f);
}

TEST_F(AudioPlayback, SetTimeMovesThePlayPosition) {
    auto* src = Source(MakeClip(kRate, 1, kRate, [](int, int i) { return i / 48000.0f; }), false);
    src->Play();
    src->SetTime(0.5f);
    EXPECT_FLOAT_EQ(src->time(), 0.5f);  // answered before the audio side has seen it
    Mix(10);
    // 0.5 s is clip frame 24000, whose value is 24000 / 48000 = 0.5. Index 0 of the ten frames is
    // the first one after the jump.
    EXPECT_FLOAT_EQ(Output(src, 10)[0], 0.5f);
    src->SetTime(-3.0f);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "is not a position in the clip"));
    Mix(1);
    // After the warning a negative time plays from the first frame; the source does not carry on
    // from where it was.
    EXPECT_FLOAT_EQ(Output(src, 1)[0], 0.0f);
}

// sourceLevel is taken before the master volume and the clamp, mixLevel after both. Volume 8 gives
// 0.25 * 8 = 2 at the source but 1 in the mix, and master 2 leaves the source at 0.25 while the
// mix rises to 0.5.
struct GainCase {
    float volume;
    bool mute;
    float master;
    float sourceLevel;  // of a 0.25 DC clip
    float mixLevel;
};

class Gain : public AudioPlayback, public ::testing::WithParamInterface<GainCase> {};

TEST_P(Gain, VolumeMuteAndMasterScaleTheOutput) {
    const GainCase c = GetParam();
    auto* src = Source(MakeClip(kRate, 1, 1000, [](int, int) { return 0.25f; }), true);
    src->volume = c.volume;
    src->mute = c.mute;
    eng::AudioListener::SetVolume(c.master);
    src->Play();
    // More frames than the 512 read below, so the samples compared all lie after Play.
    Mix(600);
    // Holds for the muted case too: mute silences a source but does not stop it.
    EXPECT_TRUE(src->isPlaying());
    for (int ch = 0; ch < 2; ++ch) {
        for (float x : Output(src, 512, ch)) ASSERT_FLOAT_EQ(x, c.sourceLevel);
        for (float x : MixOutput(512, ch)) ASSERT_FLOAT_EQ(x, c.mixLevel);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Gain,
                         ::testing::Values(GainCase{1.0f, false, 1.0f, 0.25f, 0.25f},
                                           GainCase{2.0f, false, 1.0f, 0.5f, 0.5f},  // above 1 amplifies
                                           GainCase{8.0f, false, 1.0f, 2.0f, 1.0f},  // the mix clamps to 1
                                           GainCase{2.0f, true, 1.0f, 0.0f, 0.0f},
                                           GainCase{1.0f, false, 2.0f, 0.25f, 0.5f},
                                           GainCase{1.0f, false, 0.0f, 0.25f, 0.0f}));

TEST_F(AudioPlayback, VolumeChangesAreHeardFromTheNextFrame) {
    auto* src = Source(MakeClip(kRate, 1, 1000, [](int, int) { return 0.25f; }), true);
    src->Play();
    Mix(100);
    src->volume = 3.0f;
    Mix(100);
    // All 100 frames are at 0.25 * 3, the first included, so the new volume is not faded in.
    for (float x : Output(src, 100)) ASSERT_FLOAT_EQ(x, 0.75f);
    src->volume = -1.0f;
    Mix(100);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "is not a gain"));
    // A negative volume counts as 0; it neither flips the signal nor keeps the old gain.
    EXPECT_EQ(MaxAbs(Output(src, 100)), 0.0f);
}

// A source disabled, or on an inactive object, is silent in the mix and reports silence itself;
// enabling it again resumes where it stopped.
enum class Silencer { DisableComponent, DeactivateObject };

class DisabledSource : public AudioPlayback, public ::testing::WithParamInterface<Silencer> {
  protected:
    void Silence(eng::AudioSource* s, bool off) {
        if (GetParam() == Silencer::DisableComponent)
            s->SetEnabled(!off);
        else
            s->gameObject()->SetActive(!off);
    }
};

TEST_P(DisabledSource, ContributesNothingAndReportsSilenceUntilEnabled) {
    // A steady level, so that whatever the other source adds to the mix stands out.
    auto* heard = Source(MakeClip(kRate, 1, 1000, [](int, int) { return 0.125f; }), true, "heard");
    // The ramp shows which clip frame is playing. It stops at 24575 because 0.25 + 24575 / 32768
    // is 32767 / 32768, the largest 16-bit sample.
    auto* silenced =
        Source(MakeClip(kRate, 1, kRate, [](int, int i) { return 0.25f + std::min(i, 24575) / 32768.0f; }),
               true, "silenced");
    heard->Play();
    silenced->Play();
    Mix(4800);
    const float place = silenced->time();
    EXPECT_NEAR(place, 0.1f, 1e-6f);

    Silence(silenced, true);
    Mix(4800);
    EXPECT_FALSE(silenced->isPlaying());
    EXPECT_EQ(MaxAbs(Output(silenced, 1024)), 0.0f);
    std::vector<float> spectrum(256, 7.0f);
    silenced->GetSpectrumData(spectrum.data(), 256, 0, eng::FFTWindow::BlackmanHarris);
    EXPECT_EQ(MaxAbs(spectrum), 0.0f);
    for (float x : MixOutput(1024)) ASSERT_FLOAT_EQ(x, 0.125f);  // only the other source
    EXPECT_FLOAT_EQ(silenced->time(), place);

    // Had this call been accepted, the source would start again at frame 0 and the check for frame
    // 4800 below would fail.
    silenced->Play();  // refused while disabled
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "cannot play a disabled audio source (\"silenced\")"));

    Silence(silenced, false);
    EXPECT_TRUE(silenced->isPlaying());
    Mix(10);
    const std::vector<float> out = Output(silenced, 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f + 4800 / 32768.0f);  // resumed from the held place
    // The newest of the ten frames, clip frame 4800 + 9, on top of the steady source. The sum is
    // about 0.52, below the clamp.
    EXPECT_FLOAT_EQ(MixOutput(1)[0], 0.125f + 0.25f + 4809 / 32768.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, DisabledSource,
                         ::testing::Values(Silencer::DisableComponent, Silencer::DeactivateObject));

TEST_F(AudioPlayback, PlayScheduledStartsOnTheExactFrame) {
    auto* src = Source(MakeClip(kRate, 1, 1000, [](int, int i) { return 0.5f + i * 1e-4f; }), false);
    src->PlayScheduled(0.01);  // frame 480
    // A source waiting for its start time already counts as playing.
    EXPECT_TRUE(src->isPlaying());
    Mix(800);
    const std::vector<float> out = Output(src, 800);
    for (int k = 0; k < 480; ++k) ASSERT_EQ(out[k], 0.0f) << k;
    // Steps of 1e-4 fall between 16-bit samples, so the expected value goes through the same
    // rounding as the clip; levels such as 0.25 are exact without it.
    for (int k = 480; k < 800; ++k) ASSERT_FLOAT_EQ(out[k], Q(0.5f + (k - 480) * 1e-4f)) << k;

    // The clock stands at 800 / 48000, about 0.017 s. The clip is still sounding here, so hearing
    // 0.5 shows that it started again from its first frame.
    src->PlayScheduled(0.001);  // already past: at once
    Mix(5);
    EXPECT_FLOAT_EQ(Output(src, 5)[0], 0.5f);
}

TEST_F(AudioPlayback, SourcesRestartedInOneFramePlayInStep) {
    auto clip = MakeSine(kRate, 440.0, 1.0, 0.3f);
    auto* a = Source(clip, true, "a");
    auto* b = Source(clip, true, "b");
    a->Play();
    Mix(777);
    b->Play();
    Mix(333);
    // Guards the comparison below: 777 frames are about 7.1 periods of 440 Hz, so the two must
    // differ before the restart, or being equal after it would prove nothing.
    EXPECT_NE(Output(a, 256), Output(b, 256));
    a->Play();
    b->Play();
    Mix(901);
    // Compared sample for sample with no tolerance, over all the frames since both were restarted.
    EXPECT_EQ(Output(a, 901), Output(b, 901));
}

TEST_F(AudioPlayback, NewClipStopsTheSourceAndPlayStartsIt) {
    auto* src = Source(MakeClip(kRate, 1, 1000, [](int, int) { return 0.25f; }), true);
    src->Play();
    Mix(100);
    // Giving the source another clip stops it at once, before any Mix. The new level has the
    // opposite sign, so left-over sound of the old clip could not be mistaken for it.
    src->clip = MakeClip(kRate, 1, 1000, [](int, int) { return -0.5f; });
    EXPECT_FALSE(src->isPlaying());
    Mix(100);
    EXPECT_EQ(MaxAbs(Output(src, 100)), 0.0f);
    src->Play();
    Mix(100);
    for (float x : Output(src, 100)) ASSERT_FLOAT_EQ(x, -0.5f);

    src->clip = nullptr;  // no clip: Play is silent and not an error
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    Mix(100);
    EXPECT_EQ(MaxAbs(MixOutput(100)), 0.0f);
    // Covers the whole test: neither changing clips nor playing without one may log a warning.
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "AudioSource"));
}

TEST_F(AudioPlayback, ListenerPauseHoldsEverySourceWhileTheClockRuns) {
    auto* src = Source(MakeClip(kRate, 1, kRate, [](int, int) { return 0.25f; }), false);
    src->Play();
    Mix(480);
    eng::AudioListener::SetPause(true);
    EXPECT_TRUE(eng::AudioListener::pause());
    Mix(4800);
    // 480 + 4800: the paused frames are still mixed, as silence, so the audio clock moves on while
    // the source stays at 480 / 48000 = 0.01 s.
    EXPECT_EQ(audio.mixedFrames(), 5280u);
    EXPECT_NEAR(src->time(), 0.01f, 1e-6f);
    EXPECT_EQ(MaxAbs(MixOutput(2048)), 0.0f);
    eng::AudioListener::SetPause(false);
    Mix(480);
    EXPECT_NEAR(src->time(), 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(MixOutput(1)[0], 0.25f);
}

TEST_F(AudioPlayback, DestroyedSourceFreesItsVoiceForTheNext) {
    // Quiet enough that all voices together stay under the clamp at 1, which holds only while
    // kMaxVoices is below 100.
    auto clip = MakeClip(kRate, 1, 1000, [](int, int) { return 0.01f; });
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < eng::AudioMixer::kMaxVoices; ++i) {
        sources.push_back(Source(clip, true));
        sources.back()->Play();
    }
    auto* extra = Source(clip, true, "extra");
    extra->Play();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "voices are in use; \"extra\" stays silent"));
    Mix(100);
    EXPECT_EQ(MaxAbs(Output(extra, 100)), 0.0f);
    // Q matters here because the rounding of 0.01 to a 16-bit sample is added once per voice.
    EXPECT_NEAR(MixOutput(1)[0], Q(0.01f) * eng::AudioMixer::kMaxVoices, 1e-5f);

    world().Destroy(sources[0]->gameObject());
    Mix(100);
    // The refused Play was not kept for later, so the source has to ask again once a voice is
    // free.
    extra->Play();
    Mix(100);
    EXPECT_FLOAT_EQ(Output(extra, 1)[0], Q(0.01f));
    EXPECT_NEAR(MixOutput(1)[0], Q(0.01f) * eng::AudioMixer::kMaxVoices, 1e-5f);
}

TEST_F(AudioPlayback, UnplayableClipsAreReportedAndSilent) {
    // Three ways to be unplayable: three channels, no samples and a rate of 0. The clips get
    // different names because the log is not cleared between rounds, and only the name ties a
    // warning to its clip.
    auto three = MakeClip(kRate, 3, 100, [](int, int) { return 0.5f; });
    three->name = "three";
    auto empty = std::make_shared<eng::AudioClip>();
    empty->name = "empty";
    auto noRate = MakeClip(0, 1, 100, [](int, int) { return 0.5f; });
    noRate->name = "norate";
    for (const auto& clip : {three, empty, noRate}) {
        auto* src = Source(clip, true);
        src->Play();
        EXPECT_FALSE(src->isPlaying()) << clip->name;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "clip \"" + clip->name + "\" cannot be played"));
    }
    Mix(100);
    EXPECT_EQ(MaxAbs(MixOutput(100)), 0.0f);
}

}  // namespace

namespace {

// A voice's history is made when a source first takes the voice: until then it reads as silence,
// and from then on it holds what the voice played.
TEST(AudioMixerHistory, AVoiceNeverTakenReadsSilenceAndATakenOneWhatItPlayed) {
    eng::AudioMixer mixer(48000);
    std::vector<float> out(256, 7.0f);
    mixer.ReadVoiceHistory(3, 0, out.data(), 256);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));

    std::vector<int16_t> samples(4800, 16384);  // a steady half scale, mono
    // One command is filled in step by step and sent three times, so later sends still carry the
    // voice and clip fields set before. The voice is acquired first, then given its clip, then
    // played.
    eng::VoiceCommand c;
    c.voice = 3;
    c.op = eng::VoiceOp::Acquire;
    mixer.Send(c);
    c.op = eng::VoiceOp::SetClip;
    // The command carries a bare pointer and does not own the samples; the vector stays alive
    // until the test ends.
    c.samples = samples.data();
    c.frames = static_cast<int64_t>(samples.size());
    c.channels = 1;
    c.rate = 48000;
    mixer.Send(c);
    c.op = eng::VoiceOp::Play;
    mixer.Send(c);
    // Two interleaved output channels for each of the 1024 frames. The clip has 4800, so it is
    // still sounding when the history is read.
    std::vector<float> mix(2 * 1024);
    mixer.Render(mix.data(), 1024);
    mixer.ReadVoiceHistory(3, 0, out.data(), 256);
    // The newest frame: 16384 / 32768 = 0.5.
    EXPECT_NEAR(out.back(), 0.5f, 0.01f);
    // The buffer still holds the 0.5 of voice 3, so a 0 at its end must have been written by this
    // read.
    mixer.ReadVoiceHistory(4, 0, out.data(), 256);
    EXPECT_EQ(out.back(), 0.0f) << "another voice, never taken";
}

}  // namespace
