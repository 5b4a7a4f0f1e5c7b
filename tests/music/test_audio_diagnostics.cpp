// The stage's listening tools: the time-speed control, the spectrum drawn only in the debug view, the
// tap that hears every mixed frame, and the WAV files a recording is exported to.
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "music/audio_debugger.h"
#include "music/audio_recorder.h"
#include "music/mix_tap.h"
#include "music/wav_file.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

class DiagnosticsTest : public MusicWorld {
  protected:
    eng::AudioSource* Playing(double hz, float amplitude) {
        auto* src = world().CreateObject("Tone")->AddComponent<eng::AudioSource>();
        src->clip = Tone(hz, amplitude);
        // The clip lasts one second; looping keeps the tone on for as long as a test ticks.
        src->loop = true;
        src->Play();
        return src;
    }
};

TEST_F(DiagnosticsTest, TheDebuggerHoldsTheTimeScaleItIsGivenOverThePause) {
    auto* dbg = world().CreateObject("AudioDebugger")->AddComponent<capy::AudioDebugger>();
    // The held value is kept within 0.1 to 100: 0.05 is raised to 0.1 and 500 cut to 100. NaN
    // becomes 1, not the 100 left by the case before it.
    const struct {
        float given, held;
    } cases[] = {{2.0f, 2.0f}, {0.0f, 0.1f}, {0.05f, 0.1f}, {500.0f, 100.0f}, {std::nanf(""), 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        dbg->SetTimeSpeed(c.given);
        EXPECT_FLOAT_EQ(dbg->timeSpeed, c.held);
        EXPECT_FLOAT_EQ(world().time().timeScale, c.held);
    }
    // Written straight to the field, without SetTimeSpeed: the 3 checked below reaches the clock
    // through the frame's own update.
    dbg->timeSpeed = 3.0f;
    stage->PauseGame();
    EXPECT_EQ(world().time().timeScale, 0.0f);
    Tick();
    EXPECT_FLOAT_EQ(world().time().timeScale, 3.0f);  // the next frame undoes the pause
}

TEST_F(DiagnosticsTest, TheSpectrumIsReadAndDrawnOnlyInTheDebugView) {
    auto& render = world().AddSystem<eng::RenderSystem>(std::make_unique<eng::NullBackend>());
    auto* probe = world().CreateObject("AudioRecorder")->AddComponent<capy::AudioRecorder>();
    Playing(1500.0, 0.5f);  // bin 16 of 256 at 48 kHz (93.75 Hz a bin)
    TickFrames(5);
    EXPECT_TRUE(probe->view().line(0).empty());
    EXPECT_EQ(render.stats().uiQuads, 0);

    // The flag belongs to the class rather than to this probe, so the test turns it off again
    // below instead of leaving it on for later tests.
    capy::SpectrumView::debugView() = true;
    TickFrames(5);
    for (int k = 0; k < capy::SpectrumView::kLines; ++k) EXPECT_GE(probe->view().line(k).size(), 254u) << k;
    EXPECT_GE(render.stats().uiQuads, 4 * 250);
    // The linear plot peaks at the tone's bin (screen y grows downwards); the log plots' x grows.
    const auto& lin = probe->view().line(0);
    const auto top =
        std::min_element(lin.begin(), lin.end(), [](glm::vec2 a, glm::vec2 b) { return a.y < b.y; });
    EXPECT_EQ(top - lin.begin(), 16);
    const auto& logLine = probe->view().line(3);
    for (size_t i = 1; i < logLine.size(); ++i) ASSERT_GT(logLine[i].x, logLine[i - 1].x) << i;

    capy::SpectrumView::debugView() = false;
    TickFrames(1);
    EXPECT_EQ(render.stats().uiQuads, 0);
}

TEST_F(DiagnosticsTest, TheTapHearsEveryFrameOnceAndCountsWhatItMissed) {
    capy::MixTap tap(&audio);
    Playing(440.0, 0.5f);
    uint64_t polled = 0;
    for (int i = 0; i < 30; ++i) {
        Tick();
        polled += static_cast<uint64_t>(tap.Poll());
    }
    // Each tick is 1/60 s, or 48000 / 60 = 800 frames, so 30 ticks give 24000 with none lost or
    // read twice.
    EXPECT_EQ(polled, 30u * 800u);
    EXPECT_EQ(tap.framesHeard(), polled);
    EXPECT_NEAR(tap.peak(), 0.5f, 0.01f);
    EXPECT_EQ(tap.Poll(), 0);
    // 3000 / 48000 is 0.0625 s, mixed in one tick with no poll between. The tap returns the most
    // it can hold and counts the rest as lost, so the two add up to 3000.
    Tick(3000.0f / kRate);  // one long frame: more than the history holds
    EXPECT_EQ(tap.Poll(), capy::MixTap::kMaxFrames);
    EXPECT_EQ(tap.lostFrames(), 3000u - capy::MixTap::kMaxFrames);
    EXPECT_EQ(capy::MixTap(nullptr).Poll(), 0);
}

TEST_F(DiagnosticsTest, WavFilesAreSixteenBitPcmWithClampedSamples) {
    const std::vector<float> samples = {
        0.0f, 1.0f, -1.0f, 2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, -0.5f};
    const std::vector<uint8_t> wav = capy::EncodeWav16(samples, 44100, 2);
    // A 44-byte header, then eight samples of two bytes: 60 bytes in all.
    ASSERT_EQ(wav.size(), 44u + 16u);
    auto u32 = [&wav](size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24;
    };
    // The cast restores the sign: bytes 00 C0 read as 49152 and become -16384.
    auto s16 = [&wav](size_t at) { return static_cast<int16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out the file's first 8 bytes: 60 - 8 = 52.
    EXPECT_EQ(u32(4), 36u + 16u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(s16(20), 1);  // PCM
    EXPECT_EQ(s16(22), 2);  // channels
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 44100u * 4);
    EXPECT_EQ(s16(32), 4);   // bytes a frame
    EXPECT_EQ(s16(34), 16);  // bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(u32(40), 16u);
    // Full scale is 32767 on both sides, and values beyond it are clamped. 0.5 * 32767 = 16383.5
    // becomes 16384, rounded away from zero, and NaN is written as 0.
    const int16_t expected[] = {0, 32767, -32767, 32767, -32767, 0, 16384, -16384};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(s16(44 + 2 * i), expected[i]) << i;

    const std::string file = (tempDir() / "take.wav").string();
    ASSERT_TRUE(capy::WriteWav16(file, samples, 44100, 2));
    // Binary mode, so that no newline translation changes a byte before the comparison.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), wav);
    // A missing folder is not created: the write answers false and logs an error.
    EXPECT_FALSE(capy::WriteWav16((tempDir() / "no such folder" / "take.wav").string(), samples, 44100, 2));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[WAV] 无法写入"));
}

}  // namespace
}  // namespace musictest
