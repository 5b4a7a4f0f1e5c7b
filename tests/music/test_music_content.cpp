// The music sets the game ships, loaded as the stage loads them: complete sets, loops that keep the
// set's tempo and loop without a click, a mix of eight performers that never clips, and listening
// objects that animate on their accents (and only on them).
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/audio_listener.h"
#include "engine/storage/key_value_store.h"
#include "music/clip_onsets.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::MusicObjectData;
using capy::MusicObjectDataSO;

constexpr int kClipRate = 44100;

class MusicContent : public MusicWorld {
  protected:
    void SetUp() override {
        sets = MusicObjectDataSO::LoadAll();
        ASSERT_GE(sets.size(), 3u);
    }
    static std::vector<const MusicObjectData*> Objects(const MusicObjectDataSO& s) {
        std::vector<const MusicObjectData*> out;
        for (const auto& e : s.musicObjectDataList)
            if (e.id != MusicObjectData::kEmptyId && e.id != MusicObjectData::kDarkModeId) out.push_back(&e);
        return out;
    }
    static float Peak(const eng::AudioClip& c) {
        float p = 0;
        for (float v : c.floatSamples()) p = std::max(p, std::fabs(v));
        return p;
    }
    std::vector<std::shared_ptr<MusicObjectDataSO>> sets;
};

// The step across the loop point, against the largest step among the samples either side of it:
// a seamless loop's seam looks like any other place in the sound. In 16-bit units.
struct Seam {
    double step, localStep;
    bool clean() const { return step <= 2.0 * localStep + 2.0; }
};
Seam SeamOf(const std::vector<float>& s) {
    Seam r{std::fabs(s.back() - s.front()) * 32768.0, 0.0};
    for (size_t i = 1; i < 48; ++i) {
        r.localStep = std::max(r.localStep, std::fabs(s[i] - s[i - 1]) * 32768.0);
        r.localStep = std::max(r.localStep, std::fabs(s[s.size() - i] - s[s.size() - i - 1]) * 32768.0);
    }
    return r;
}

TEST(MusicSeam, TheSeamCheckCatchesALoopCutMidWave) {
    std::vector<float> whole, cut;
    for (int i = 0; i < 44100; ++i) whole.push_back(0.5f * std::sin(2 * M_PI * 441.0 * i / 44100));
    for (int i = 0; i < 44125; ++i) cut.push_back(0.5f * std::sin(2 * M_PI * 441.0 * i / 44100));
    EXPECT_TRUE(SeamOf(whole).clean());
    EXPECT_FALSE(SeamOf(cut).clean());
}

TEST_F(MusicContent, EverySetIsCompleteAndDistinct) {
    std::set<std::string> names, highlights;
    for (const auto& s : sets) {
        SCOPED_TRACE(s->name);
        EXPECT_TRUE(names.insert(s->name).second);
        ASSERT_TRUE(s->sprite_selected);
        EXPECT_TRUE(highlights.insert(s->sprite_selected->name).second);
        for (const char* ui : {"background", "tray", "banner"}) EXPECT_TRUE(s->GetUISprite(ui)) << ui;

        const MusicObjectData* empty = s->GetMusicObjectData("0");
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->sprite_normal);
        EXPECT_TRUE(empty->audioClips.empty());
        ASSERT_TRUE(empty->animatorController);
        EXPECT_GE(empty->animationClips.size(), 2u);
        const MusicObjectData* dark = s->GetMusicObjectData("20");
        ASSERT_TRUE(dark);
        EXPECT_TRUE(dark->icon_normal && dark->icon_selected);

        const auto objects = Objects(*s);
        EXPECT_GE(objects.size(), 8u);
        std::set<std::string> bodies;
        for (const MusicObjectData* e : objects) {
            SCOPED_TRACE(e->id);
            ASSERT_TRUE(e->sprite_normal && e->icon_normal && e->icon_selected);
            EXPECT_TRUE(bodies.insert(e->sprite_normal->name).second);
            EXPECT_NE(e->icon_normal, e->icon_selected);
            EXPECT_GE(e->audioClips.size(), 1u);
            EXPECT_LE(e->audioClips.size(), 3u);
            for (const auto& c : e->audioClips) EXPECT_TRUE(c);
            EXPECT_GE(e->animationClips.size(), 2u);
            EXPECT_LE(e->animationClips.size(), 4u);
            ASSERT_TRUE(e->animatorController);
            // Every clip a performer picks plays as a state of the object's controller.
            for (const auto& a : e->animationClips) {
                ASSERT_TRUE(a);
                EXPECT_GE(e->animatorController->FindState(a->name), 0) << a->name;
            }
            EXPECT_TRUE(e->threshold == -1.0f || e->threshold > 0.0f);
            EXPECT_GT(e->duration, 0.0f);
        }
    }
}

TEST_F(MusicContent, LoopsAreWholeBarsOfTheSetsTempoAndSeamless) {
    for (const auto& s : sets) {
        const double bar = 4 * 60.0 / s->bpm * kClipRate;
        ASSERT_EQ(bar, std::floor(bar)) << s->name << ": a bar must be a whole number of samples";
        for (const MusicObjectData* e : Objects(*s))
            for (const auto& c : e->audioClips) {
                SCOPED_TRACE(c->name);
                EXPECT_EQ(c->frequency, kClipRate);
                EXPECT_EQ(c->channels, 1);
                const double bars = c->samplesPerChannel() / bar;
                EXPECT_EQ(bars, std::round(bars)) << "not a whole number of bars";
                EXPECT_EQ(s->phraseBars % static_cast<int>(std::round(bars)), 0)
                    << "does not divide the phrase";
                const Seam seam = SeamOf(c->floatSamples());
                EXPECT_TRUE(seam.clean()) << "seam step " << seam.step << " against " << seam.localStep;
            }
    }
}

TEST_F(MusicContent, DrumHitsLandOnTheSetsBeatGrid) {
    // Onsets of the kick parts sit on twelfths of a beat (sixteenths and swung eighths), within 3 ms
    // and the 2 ms blocks the sound is measured in. An onset is a block whose peak is well above
    // every peak of the 24 ms before it (longer than the slowest drum cycle).
    constexpr int kBlock = 88, kMemory = 12;
    for (const auto& s : sets) {
        const double grid = 60.0 / s->bpm / 12.0 * kClipRate;
        for (const auto& c : s->GetMusicObjectData("1")->audioClips) {
            SCOPED_TRACE(c->name);
            std::vector<float> peak;
            const std::vector<float> samples = c->floatSamples();
            for (size_t b = 0; b + kBlock <= samples.size(); b += kBlock) {
                float p = 0;
                for (size_t i = b; i < b + kBlock; ++i) p = std::max(p, std::fabs(samples[i]));
                peak.push_back(p);
            }
            const float top = *std::max_element(peak.begin(), peak.end());
            int onsets = 0;
            for (size_t j = kMemory + 2; j < peak.size(); ++j) {
                const float before = *std::max_element(peak.begin() + static_cast<long>(j - kMemory - 1),
                                                       peak.begin() + static_cast<long>(j - 1));
                if (peak[j] < 0.15f * top || peak[j] < 2.5f * before) continue;
                ++onsets;
                const double at = static_cast<double>((j - 1) * kBlock), off = std::fmod(at, grid);
                EXPECT_LT(std::min(off, grid - off), 0.003 * kClipRate + 1.5 * kBlock)
                    << "onset at sample " << at;
                j += kMemory;
            }
            EXPECT_GE(onsets, 2);
        }
    }
}

TEST_F(MusicContent, EightPerformersTogetherNeverClip) {
    // The parts are levelled by loudness, so their peaks may add up past full scale on paper; what
    // counts is the band the mixer plays: eight performers joining one after another, a whole phrase.
    for (const auto& s : sets) {
        SCOPED_TRACE(s->name);
        for (const MusicObjectData* e : Objects(*s))
            for (const auto& c : e->audioClips)
                EXPECT_GT(Peak(*c), 0.05f) << c->name << ": too quiet to hear";
        stage->MusicObjectDatas = {s};
        stage->MusicObjectData = s;
        stage->waitTime = 0.35f;
        std::vector<capy::Character*> cast;
        for (int i = 0; i < 8; ++i) cast.push_back(Performer(Numbered(s->name.c_str(), i)));
        TickSeconds(0.3);
        for (int i = 0; i < 8; ++i) {
            cast[static_cast<size_t>(i)]->UpdateCharacter(std::to_string(i + 1));
            TickSeconds(0.13);
        }
        TickSeconds(0.5 + 4 * 60.0 / s->bpm);  // the last to join waits for its bar line
        ASSERT_EQ(stage->activeCharacters.size(), 8u);
        float top = 0;
        double energy = 0;
        int n = 0;
        std::vector<float> out(800);
        const double end = world().time().time + s->PhraseSeconds();
        while (world().time().time < end) {
            Tick();
            eng::AudioListener::GetOutputData(out.data(), 800, 0);
            for (float v : out) {
                top = std::max(top, std::fabs(v));
                energy += v * v;
                ++n;
            }
        }
        EXPECT_LT(top, 0.99f);
        EXPECT_GT(std::sqrt(energy / n), 0.03) << "the band is too quiet";
        for (capy::Character* c : cast) world().DestroyImmediate(c->gameObject());
        TickSeconds(0.1);
    }
}

TEST_F(MusicContent, ListeningObjectsAnimateOnTheirAccentsOnly) {
    // A listening part dances on its notes: each bar has at least one note strong enough to pass its
    // threshold, and the ghost notes under it are let by.
    for (const auto& s : sets)
        for (const MusicObjectData* e : Objects(*s)) {
            if (e->threshold == -1.0f) continue;  // one automatic animation, nothing to hear
            for (const auto& c : e->audioClips) {
                SCOPED_TRACE(c->name);
                const std::vector<capy::Onset> on = capy::OnsetsOf(*c);
                const auto over = std::count_if(
                    on.begin(), on.end(), [&](const capy::Onset& o) { return o.strength > e->threshold; });
                const double bars = c->length() * s->bpm / 240.0;
                EXPECT_GE(static_cast<double>(over), bars) << "at least one accent a bar is danced to";
            }
        }
}

TEST_F(MusicContent, TheChosenSetPlaysAndAnimatesOnStage) {
    // The lobby stored the second set; the stage takes it when it first becomes active.
    world().AddSystem<eng::KeyValueStore>(tempDir() / "prefs.db").SetInt("SelectedVersion", 1);
    stage->MusicObjectDatas = sets;
    stage->MusicObjectData = nullptr;
    capy::Character* c = Performer("Drummer");
    TickSeconds(0.3);
    EXPECT_EQ(c->spriteRenderer->sprite, sets[1]->GetMusicObjectData("0")->sprite_normal);
    EXPECT_EQ(c->animator->runtimeAnimatorController(), sets[1]->GetMusicObjectData("0")->animatorController);
    c->UpdateCharacter("1");
    TickSeconds(stage->waitTime + 0.1);
    const auto& clips = sets[1]->GetMusicObjectData("1")->audioClips;
    EXPECT_NE(std::find(clips.begin(), clips.end(), c->audioSource->clip), clips.end());
    int animations = 0;
    for (int f = 0; f < 4 * 60; ++f) {
        const float before = c->lastPlayTime;
        Tick();
        animations += c->lastPlayTime != before;
    }
    EXPECT_GE(animations, 2);
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "has no state"));
}

}  // namespace
}  // namespace musictest
