// Loops on the transport: a voice started with PlayLocked sounds from the exact transport frame it
// was given, inside a block, and its playhead is always (transport - start) mod length, whatever
// mute, disable or pause did to it meanwhile. Holding the transport stops those loops in place and
// leaves other voices playing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace {

using eng::AudioMixer;
using eng::VoiceCommand;
using eng::VoiceOp;

constexpr int kRate = 48000;

class Transport : public ::testing::Test {
  protected:
    // A click at frame 0 of a `frames`-long clip, silence elsewhere: its output shows the playhead.
    explicit Transport(int64_t frames = 1000) : clip(static_cast<size_t>(frames), 0) { clip[0] = 32767; }

    void Send(VoiceOp op, int voice, bool flag = false, uint64_t startFrame = 0) {
        VoiceCommand c;
        c.op = op;
        c.voice = voice;
        c.flag = flag;
        c.startFrame = startFrame;
        if (op == VoiceOp::SetClip) {
            c.samples = clip.data();
            c.frames = static_cast<int64_t>(clip.size());
            c.channels = 1;
            c.rate = kRate;
        }
        mixer->Send(c);
    }
    void Loop(int voice, VoiceOp play, uint64_t startFrame) {
        Send(VoiceOp::Acquire, voice);
        Send(VoiceOp::SetClip, voice);
        Send(VoiceOp::SetLoop, voice, true);
        Send(play, voice, false, startFrame);
    }
    // Renders `n` frames (blocks of an awkward 300) and answers the absolute frames where the left
    // channel clicks.
    std::vector<uint64_t> Clicks(int n) {
        std::vector<uint64_t> at;
        std::vector<float> out(300 * 2);
        for (int done = 0; done < n;) {
            const int k = std::min(300, n - done);
            const uint64_t first = mixer->framesMixed();
            mixer->Render(out.data(), k);
            for (int i = 0; i < k; ++i)
                if (out[static_cast<size_t>(i) * 2] > 0.5f) at.push_back(first + static_cast<uint64_t>(i));
            done += k;
        }
        return at;
    }

    std::vector<int16_t> clip;
    std::unique_ptr<AudioMixer> mixer = std::make_unique<AudioMixer>(kRate);
};

TEST_F(Transport, ALockedLoopStartsOnItsFrameInsideABlockAndRepeatsExactly) {
    Loop(0, VoiceOp::PlayLocked, 1234);
    EXPECT_EQ(Clicks(5000), (std::vector<uint64_t>{1234, 2234, 3234, 4234}));
    EXPECT_EQ(mixer->transportFrames(), 5000u);
}

TEST_F(Transport, MuteDisableAndPauseSilenceALockedLoopWhileItsPlayheadRuns) {
    // Each way of silencing, for 2 750 frames (not a whole number of loops): a free voice would come
    // back 750 frames late; a locked one is back on its grid.
    const struct {
        VoiceOp on, off;
        bool onFlag, offFlag;
    } cases[] = {{VoiceOp::SetMute, VoiceOp::SetMute, true, false},
                 {VoiceOp::SetActive, VoiceOp::SetActive, false, true},
                 {VoiceOp::Pause, VoiceOp::UnPause, false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.on));
        mixer = std::make_unique<AudioMixer>(kRate);
        Loop(0, VoiceOp::PlayLocked, 100);
        Loop(1, VoiceOp::Play, 0);  // a free loop beside it, never silenced: the reference
        Clicks(1500);
        Send(k.on, 0, k.onFlag);
        Clicks(2750);
        Send(k.off, 0, k.offFlag);
        const std::vector<uint64_t> after = Clicks(3000);
        // Voice 1 clicks on multiples of 1000; voice 0 on 100 + multiples of 1000.
        EXPECT_EQ(after, (std::vector<uint64_t>{5000, 5100, 6000, 6100, 7000, 7100}));
    }
}

TEST_F(Transport, HoldingTheTransportStopsLockedLoopsInPlaceAndNotOtherSounds) {
    Loop(0, VoiceOp::PlayLocked, 0);
    Clicks(1500);  // clicked at 0 and 1000
    mixer->SetTransportHeld(true);
    Loop(1, VoiceOp::Play, 0);  // a button's sound, started while held, plays
    const std::vector<uint64_t> held = Clicks(2000);
    EXPECT_EQ(held, (std::vector<uint64_t>{1500, 2500})) << "only the free voice";
    EXPECT_EQ(mixer->transportFrames(), 1500u);
    mixer->SetTransportHeld(false);
    Send(VoiceOp::Stop, 1);
    // 500 transport frames were left to the next click when it stopped.
    EXPECT_EQ(Clicks(2000), (std::vector<uint64_t>{4000, 5000}));
}

TEST_F(Transport, ALockedStartAlreadyPastJoinsWhereTheLoopWouldBe) {
    Clicks(2600);
    Loop(0, VoiceOp::PlayLocked, 1000);  // reaches the mixer at 2600: 600 into its second pass
    EXPECT_EQ(Clicks(1500), (std::vector<uint64_t>{3000, 4000}));
}

}  // namespace
