// A live take of placements, mutes, a solo and a give-back on the real mixer with the beat clock
// restarting the loops, against its replay: the performers pass through the same states at the same
// times, and the mix is the same sound (compared as rendered 16-bit WAV data, allowing only a start
// offset), whether replayed on the stage, rendered offline, or rendered from its share code.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "music/audio_record_manager.h"
#include "music/beat_manager.h"
#include "music/mix_tap.h"
#include "music/performance_code.h"
#include "music/recording_render.h"
#include "music/wav_file.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::AudioRecordManager;
using capy::Character;
using capy::MixTap;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTempo = 48.0f;  // a beat every 1.25 s: restarts cut the 1 s loops off mid-way

// What a performer is doing in one frame.
struct State {
    std::string id;
    bool audible = false;
    const eng::AudioClip* clip = nullptr;
    bool playing = false;
    friend bool operator==(const State&, const State&) = default;
};
struct Change {
    int frame;  // frames since the recording's (or replay's) start
    State state;
};

// The 16-bit samples of a WAV made by EncodeWav16 (its 44-byte header skipped).
std::vector<int16_t> WavSamples(const std::vector<float>& interleaved, int rate) {
    const std::vector<uint8_t> wav = capy::EncodeWav16(interleaved, rate, 2);
    std::vector<int16_t> out((wav.size() - 44) / 2);
    std::memcpy(out.data(), wav.data() + 44, out.size() * 2);
    return out;
}

// The start offset (in stereo frames, |offset| <= maxOffset) at which `b` repeats `a` sample for
// sample over their overlap of at least `minFrames`, if there is one.
std::optional<int> MatchOffset(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int maxOffset,
                               size_t minFrames) {
    for (int off = -maxOffset; off <= maxOffset; ++off) {
        const size_t fa = off < 0 ? static_cast<size_t>(-off) : 0,
                     fb = off > 0 ? static_cast<size_t>(off) : 0;
        const size_t na = a.size() / 2, nb = b.size() / 2;
        if (fa >= na || fb >= nb) continue;
        const size_t n = std::min(na - fa, nb - fb);
        if (n < minFrames) continue;
        if (std::equal(a.begin() + 2 * fa, a.begin() + 2 * (fa + n), b.begin() + 2 * fb)) return off;
    }
    return std::nullopt;
}

double Energy(const std::vector<int16_t>& s) {
    double e = 0.0;
    for (int16_t v : s) e += std::abs(v);
    return e;
}

class FidelityTest : public MusicWorld {
  protected:
    FidelityTest() {
        for (const char* id : {kHigh, kTwoClips, kLow}) Item(id);
        for (const char* name : {"A", "B", "C", "D"}) cast.push_back(Performer(name));
        beat = world().CreateObject("BeatManager")->AddComponent<capy::BeatManager>();
        beat->bpm = kTempo;
        recorder = world().CreateObject("AudioRecordManager")->AddComponent<AudioRecordManager>();
        stage->Collect();
        TickSeconds(Character::kInitDelay + 3 * kFrame);
    }
    std::vector<State> Snapshot() const {
        std::vector<State> s;
        for (const Character* c : cast)
            s.push_back({c->id, c->isAudible(), c->audioSource->clip.get(), c->audioSource->isPlaying()});
        return s;
    }
    // Ticks `frames` frames, noting each performer's state changes and the mix, frame 0 being the
    // frame already run (the one the recording or replay started in).
    void Follow(int frames, MixTap& tap, std::vector<std::vector<Change>>& changes, std::vector<float>& mix,
                const std::vector<std::pair<double, std::function<void()>>>& script = {}) {
        changes.assign(cast.size(), {});
        auto note = [&](int frame) {
            const std::vector<State> now = Snapshot();
            for (size_t i = 0; i < now.size(); ++i)
                if (changes[i].empty() || !(changes[i].back().state == now[i]))
                    changes[i].push_back({frame, now[i]});
        };
        auto keep = [&] {
            const int n = tap.Poll();
            for (int i = 0; i < n; ++i) {
                mix.push_back(tap.left()[i]);
                mix.push_back(tap.right()[i]);
            }
        };
        keep();
        note(0);
        size_t next = 0;
        for (int f = 1; f < frames; ++f) {
            // The script acts inside the frame, as a press does (a call between frames would take the
            // last frame's time but be heard from the next one).
            while (next < script.size() && f * static_cast<double>(kFrame) >= script[next].first - 1e-6)
                world().PostToMainThread(script[next++].second);
            Tick();
            keep();
            note(f);
        }
    }

    std::vector<Character*> cast;
    capy::BeatManager* beat = nullptr;
    AudioRecordManager* recorder = nullptr;
};

TEST_F(FidelityTest, AReplaySoundsAndMovesLikeTheTakeItWasRecordedFrom) {
    Character *a = cast[0], *b = cast[1], *c = cast[2], *d = cast[3];
    // ---- the live take ----
    recorder->StartRecordProcess();
    while (!recorder->isRecording) Tick();
    MixTap liveTap(&audio);
    std::vector<std::vector<Change>> live;
    std::vector<float> liveMix;
    const int frames = 600;  // 10 s
    Follow(frames, liveTap, live, liveMix,
           {{0.8, [a] { a->UpdateCharacter(kHigh); }},
            {1.3, [b] { b->UpdateCharacter(kTwoClips); }},
            {2.1, [c] { c->UpdateCharacter(kLow); }},
            {3.5, [b] { b->Mute(); }},
            {4.2, [a] { a->MuteOtherToggle(); }},  // solo: C falls silent (B already is)
            {5.0, [a] { a->MuteOtherToggle(); }},  // and back
            {5.6, [b] { b->MuteCancel(); }},
            {6.3, [c] { c->PushThis(); }},  // gone 0.3 s later
            {7.0, [d] { d->UpdateCharacter(kTwoClips); }}});
    recorder->StopRecording();
    const capy::PerformanceRecording take = recorder->TakeRecording();
    ASSERT_GE(take.events.size(), 10u);
    ASSERT_GE(take.beatPhase, 0.0);
    TickSeconds(1.0);  // the stop gives everything back

    // ---- the replay on the stage, started inside a frame as the replay button starts it ----
    recorder->Invoke(
        "Replay", [this] { recorder->StartReplay(); }, 0.0f);
    Tick();
    ASSERT_TRUE(recorder->isReplaying);
    MixTap replayTap(&audio);
    std::vector<std::vector<Change>> replay;
    std::vector<float> replayMix;
    Follow(frames, replayTap, replay, replayMix);

    // The same states in the same order, each within a frame of its time in the take.
    for (size_t i = 0; i < cast.size(); ++i) {
        SCOPED_TRACE(cast[i]->characterId);
        ASSERT_EQ(replay[i].size(), live[i].size());
        ASSERT_GE(live[i].size(), 3u);
        for (size_t k = 0; k < live[i].size(); ++k) {
            EXPECT_EQ(replay[i][k].state, live[i][k].state)
                << "change " << k << " at frame " << live[i][k].frame;
            EXPECT_LE(std::abs(replay[i][k].frame - live[i][k].frame), 1) << "change " << k;
        }
    }
    // The same sound, sample for sample, but for where it starts.
    const std::vector<int16_t> liveWav = WavSamples(liveMix, kRate);
    ASSERT_GT(Energy(liveWav), 1e6);
    const std::vector<int16_t> replayWav = WavSamples(replayMix, kRate);

    EXPECT_TRUE(MatchOffset(liveWav, replayWav, 2 * 800, static_cast<size_t>(9 * kRate)).has_value());

    // Rendered offline on a stage of its own, and again from its share code, it is the same too.
    capy::RenderSettings settings;
    settings.sampleRate = kRate;
    settings.waitTime = stage->waitTime;
    settings.bpm = kTempo;
    const capy::RenderedAudio offline = capy::RenderRecording(take, set, settings);
    EXPECT_NEAR(offline.seconds(), take.totalRecordTime, 1e-3);
    const std::vector<int16_t> offlineWav = WavSamples(offline.samples, kRate);
    EXPECT_TRUE(MatchOffset(liveWav, offlineWav, 2 * 800, static_cast<size_t>(9 * kRate)).has_value());

    const std::vector<std::string> ids = {"A", "B", "C", "D"};
    const capy::DecodedPerformance shared =
        capy::DecodePerformanceCode(capy::EncodePerformanceCode(take, ids), ids);
    ASSERT_TRUE(shared.recording) << shared.error;
    const capy::RenderedAudio fromCode = capy::RenderRecording(*shared.recording, set, settings);
    // Every event lands in its frame; only the length, kept to the millisecond, may end a little early.
    const std::vector<int16_t> codeWav = WavSamples(fromCode.samples, kRate);
    ASSERT_LE(offlineWav.size() - codeWav.size(), static_cast<size_t>(2 * kRate / 1000));
    EXPECT_TRUE(std::equal(codeWav.begin(), codeWav.end(), offlineWav.begin()));

    // A replay on the wrong beat would not be the same sound: the check can tell.
    capy::PerformanceRecording offBeat = take;
    offBeat.beatPhase = std::fmod(take.beatPhase + 0.3, 60.0 / kTempo);
    const capy::RenderedAudio shifted = capy::RenderRecording(offBeat, set, settings);
    EXPECT_FALSE(
        MatchOffset(liveWav, WavSamples(shifted.samples, kRate), 2 * 800, static_cast<size_t>(9 * kRate)));
}

}  // namespace
}  // namespace musictest
