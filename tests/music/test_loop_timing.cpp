// The loops land on the beat and stay there. Takes of the bot's shape and takes with drops, mutes and
// solos at random moments are rendered offline (as --export-wav and replays render them) on each
// shipped set; their note onsets - each loop's start on the transport, as the render saw it, plus the
// onsets found in the loop's own clip, repeated every length - fall on the set's grid from the first
// note on. And on a live stage a part muted (and the stage paused) meanwhile comes back sample for
// sample with a part that played on.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "music/audio_record_manager.h"
#include "music/performance_code.h"
#include "music/recording_render.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::AudioRecordManager;
using capy::MusicObjectDataSO;
using Event = AudioRecordManager::AudioEvent;

constexpr double kTolerance = 0.012;  // seconds

// Onsets inside a clip, in its samples: a 2 ms block whose peak stands well above every peak of the
// 24 ms before it.
std::vector<int64_t> ClipOnsets(const eng::AudioClip& c) {
    const size_t block = static_cast<size_t>(c.frequency / 500), memory = 12;
    std::vector<float> peak;
    const std::vector<float> samples = c.floatSamples();
    for (size_t b = 0; b + block <= samples.size(); b += block) {
        float p = 0;
        for (size_t i = b; i < b + block; ++i) p = std::max(p, std::fabs(samples[i]));
        peak.push_back(p);
    }
    std::vector<int64_t> out;
    if (peak.empty()) return out;
    const float top = *std::max_element(peak.begin(), peak.end());
    for (size_t j = memory + 2; j < peak.size(); ++j) {
        const float before = *std::max_element(peak.begin() + static_cast<long>(j - memory - 1),
                                               peak.begin() + static_cast<long>(j - 1));
        if (peak[j] < 0.15f * top || peak[j] < 2.5f * before) continue;
        out.push_back(static_cast<int64_t>((j - 1) * block));
        j += memory;
    }
    if (peak[0] >= 0.15f * top) out.insert(out.begin(), 0);  // a note right at the loop's start
    return out;
}

// The onsets of a clip whose notes are written on its own twelfth-beat grid (at least 95 % of them
// within kTolerance of it from the clip's start); none for a clip whose detected onsets are not
// (slides, swells and voices, where the detector finds the shape of a note rather than its start).
std::vector<int64_t> GriddedOnsets(const eng::AudioClip& c, const MusicObjectDataSO& set) {
    std::vector<int64_t> on = ClipOnsets(c);
    const double step = 60.0 / set.bpm / 12.0 * c.frequency;
    size_t near = 0;
    for (int64_t o : on) {
        const double off = std::fmod(static_cast<double>(o), step);
        near += std::min(off, step - off) <= kTolerance * c.frequency ? 1 : 0;
    }
    if (on.empty() || static_cast<double>(near) < 0.95 * static_cast<double>(on.size())) on.clear();
    return on;
}

struct Timing {
    size_t onsets = 0;
    double onGrid = 0.0;     // share of onsets within kTolerance of the twelfth-beat grid
    int64_t worstStart = 0;  // frames a loop start lies off the bar grid of the first one
};

// The onsets of every loop of `audio`, against the grid of `set`'s tempo (twelfths of a beat: the
// sets' notes are sixteenths and swung eighths) phased at the first onset.
Timing Measure(const capy::RenderedAudio& audio, const MusicObjectDataSO& set) {
    Timing t;
    const int64_t length = static_cast<int64_t>(audio.samples.size() / 2);
    std::vector<int64_t> notes;
    const auto& starts = audio.loopStarts;
    for (size_t i = 0; i < starts.size(); ++i) {
        int64_t end = length;  // until the performer's next loop
        for (size_t k = i + 1; k < starts.size(); ++k)
            if (starts[k].characterId == starts[i].characterId) {
                end = std::min(end, starts[k].frame);
                break;
            }
        const int64_t period = starts[i].clip->samplesPerChannel();
        const std::vector<int64_t> inClip = GriddedOnsets(*starts[i].clip, set);
        for (int64_t at = starts[i].frame; at < end; at += period)
            for (int64_t o : inClip)
                if (at + o >= 0 && at + o < end) notes.push_back(at + o);
    }
    if (notes.empty()) return t;
    std::sort(notes.begin(), notes.end());
    const double rate = audio.sampleRate, step = 60.0 / set.bpm / 12.0 * rate;
    // The first loop's first sample: its first note, or where the grid of its notes begins.
    int64_t anchor = starts.front().frame;
    for (const auto& s : starts) anchor = std::min(anchor, s.frame);
    size_t near = 0;
    for (int64_t n : notes) {
        const double off = std::fmod(static_cast<double>(n - anchor), step);
        near += std::min(off, step - off) <= kTolerance * rate ? 1 : 0;
    }
    t.onsets = notes.size();
    t.onGrid = static_cast<double>(near) / static_cast<double>(notes.size());
    const double bar = 240.0 / set.bpm * rate;
    for (const auto& s : starts) {
        const double off = std::fmod(static_cast<double>(s.frame - starts.front().frame), bar);
        t.worstStart = std::max(t.worstStart, static_cast<int64_t>(std::ceil(std::min(off, bar - off))));
    }
    return t;
}

Event Place(float at, const char* who, const std::string& what, int clip = -1) {
    return {at, who, what, AudioRecordManager::EventType::PlaceMusicBox, clip};
}
Event Other(float at, const char* who, const std::string& what, AudioRecordManager::EventType type) {
    return {at, who, what, type, -1};
}

// What the stage's bot records: four drops, a mute, a solo and its end, a give-back.
capy::PerformanceRecording BotTake() {
    using T = AudioRecordManager::EventType;
    capy::PerformanceRecording r;
    r.totalRecordTime = 12.0f;
    r.events = {Place(0.7f, "capy5", "1"),
                Place(1.6f, "capy6", "4"),
                Place(2.5f, "capy7", "7"),
                Place(3.4f, "capy2", "8"),
                Other(6.0f, "capy6", "4", T::Mute),
                Other(7.0f, "capy5", "1", T::MuteOthers),
                Other(8.5f, "capy5", "1", T::MuteOthers),
                Other(9.3f, "capy7", "7", T::RemoveMusicBox)};
    return r;
}

// Drops, mutes, unmutes and a solo at random moments, on a random beat phase.
capy::PerformanceRecording RandomTake(uint32_t seed, const MusicObjectDataSO& set) {
    using T = AudioRecordManager::EventType;
    std::mt19937 rng(seed);
    auto at = [&](double lo, double hi) {
        return static_cast<float>(std::uniform_real_distribution<>(lo, hi)(rng));
    };
    static const char* who[] = {"capy1", "capy2", "capy3", "capy4", "capy5"};
    capy::PerformanceRecording r;
    r.totalRecordTime = 16.0f;
    r.beatPhase = at(0.0, set.PhraseSeconds());
    for (int i = 0; i < 5; ++i)
        r.events.push_back(Place(at(0.0, 6.0), who[i], std::to_string(i + 1), i % 2 - 1));
    r.events.push_back(Other(at(6.0, 8.0), who[1], "2", T::Mute));
    r.events.push_back(Other(at(8.0, 9.0), who[1], "2", T::UnMute));
    r.events.push_back(Other(at(9.0, 10.0), who[3], "4", T::MuteOthers));
    r.events.push_back(Other(at(10.0, 11.0), who[3], "4", T::MuteOthers));
    r.events.push_back(Place(at(11.0, 12.0), who[0], "9"));
    std::sort(r.events.begin(), r.events.end(),
              [](const Event& a, const Event& b) { return a.playTime < b.playTime; });
    return r;
}

class LoopTiming : public MusicWorld {};

TEST_F(LoopTiming, TakesRenderedOnEverySetKeepTheirNotesOnTheBeatFromTheFirstNote) {
    const auto sets = MusicObjectDataSO::LoadAll();
    ASSERT_EQ(sets.size(), 3u);
    for (const auto& set : sets) {
        capy::RenderSettings settings;
        settings.bpm = static_cast<float>(60.0 / set->PhraseSeconds());  // as the stage sets its beat clock
        std::vector<capy::PerformanceRecording> takes = {BotTake()};
        for (uint32_t seed = 1; seed <= 3; ++seed) takes.push_back(RandomTake(seed, *set));
        for (size_t k = 0; k < takes.size(); ++k) {
            SCOPED_TRACE(set->name + (k == 0 ? std::string(" bot") : " random " + std::to_string(k)));
            const capy::RenderedAudio audio = capy::RenderRecording(takes[k], set, settings);
            ASSERT_FALSE(audio.samples.empty());
            ASSERT_GE(audio.loopStarts.size(), 4u);
            float peak = 0;
            for (float v : audio.samples) peak = std::max(peak, std::fabs(v));
            EXPECT_GT(peak, 0.05f) << "the take is heard";
            const Timing t = Measure(audio, *set);
            // The figures, for --gtest_output=xml: share of onsets on the grid, in percent.
            RecordProperty(set->name + (k == 0 ? std::string("_bot") : "_random" + std::to_string(k)),
                           std::to_string(std::lround(1000.0 * t.onGrid) / 10.0).substr(0, 5) + "% of " +
                               std::to_string(t.onsets));
            EXPECT_GE(t.onsets, 16u);
            EXPECT_GE(t.onGrid, 0.95) << t.onsets << " onsets";
            EXPECT_LE(t.worstStart, 1) << "every loop starts on a bar line, to the sample";
        }
    }
}

TEST_F(LoopTiming, APartMutedAndPausedMeanwhileComesBackSampleAlignedWithOneThatPlayedOn) {
    capy::Character* a = Performer("A");
    capy::Character* b = Performer("B");
    TickSeconds(capy::Character::kInitDelay + 0.05);
    a->UpdateCharacter(kHigh);
    TickSeconds(0.77);  // B drops later, off the beat
    b->UpdateCharacter(kHigh);
    TickSeconds(stage->waitTime + 0.1);
    RunPastNextBar();
    ASSERT_TRUE(a->audioSource->onTransport() && b->audioSource->onTransport());
    ASSERT_EQ(a->audioSource->clip, b->audioSource->clip);
    b->Mute();
    TickSeconds(0.7);
    stage->TogglePause();
    TickSeconds(0.45);
    EXPECT_EQ(MixLoudness(), 0.0);
    stage->TogglePause();
    TickSeconds(0.3);
    b->MuteCancel();
    TickFrames(5);
    std::vector<float> outA(2048), outB(2048);
    a->audioSource->GetOutputData(outA.data(), 2048, 0);
    b->audioSource->GetOutputData(outB.data(), 2048, 0);
    EXPECT_GT(Loudness(*b), 1.0);
    EXPECT_EQ(outA, outB) << "the two parts are the same clip on the same transport";
    EXPECT_NEAR(a->audioSource->time(), b->audioSource->time(), 1e-6);
}

}  // namespace
}  // namespace musictest
