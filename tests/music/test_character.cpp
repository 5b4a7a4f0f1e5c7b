// Performers on the real clock and the real mixer: when they are silent and when they play, what
// makes them animate, the hover, give-back and its motion, and what they report.
#include <algorithm>
#include <cmath>
#include <set>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_listener.h"
#include "engine/resources/resources.h"
#include "music/clip_onsets.h"

#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::Character;

constexpr float kFrame = 1.0f / 60.0f;

class PerformerTest : public MusicWorld {
  protected:
    // Ticks until the performer's Init has run (it assigns the authored id).
    void Initialise() { TickSeconds(Character::kInitDelay + 2 * kFrame); }
    // Hands `id` over and runs until the start-up wait has passed and the loop has started on the
    // next bar line.
    void Perform(Character* c, const std::string& id) {
        c->UpdateCharacter(id);
        TickSeconds(stage->waitTime + 2 * kFrame);
        RunPastNextBar();
    }
    // Animations started over `seconds` (each start moves lastPlayTime or, for a threshold -1 object,
    // sets isStart).
    int AnimationsOver(Character* c, double seconds) {
        int n = 0;
        const double end = world().time().time + seconds;
        while (world().time().time < end) {
            const float before = c->lastPlayTime;
            const bool started = c->isStart;
            Tick();
            n += (c->lastPlayTime != before) + (c->isStart && !started);
        }
        return n;
    }
    static bool Holds(const std::vector<std::shared_ptr<eng::AudioClip>>& clips, const eng::AudioClip* clip) {
        return std::any_of(clips.begin(), clips.end(), [clip](const auto& c) { return c.get() == clip; });
    }
};

TEST_F(PerformerTest, AuthoredObjectStartsTheWaitAfterInitThenLoopsOneOfItsClips) {
    TestRecorder* rec = Recorder();
    Character* c = Performer("Drummer", kHigh);
    Tick();  // first active: Init is due 0.2 s from now
    const double firstActive = world().time().time;
    while (rec->reports.empty()) Tick();
    const double init = rec->times.front();
    EXPECT_NEAR(init - firstActive, Character::kInitDelay, kFrame + 1e-6);
    EXPECT_EQ(rec->reports.front(), (Report{"Drummer", kHigh, EventType::PlaceMusicBox}));
    EXPECT_EQ(c->spriteRenderer->sprite, Entry(kHigh).sprite_normal);
    EXPECT_EQ(c->selectedSprite, set->sprite_selected);

    RunUntil(init + stage->waitTime - kFrame);
    EXPECT_FALSE(c->audioSource->isPlaying());
    EXPECT_EQ(Loudness(*c), 0.0);
    EXPECT_FALSE(c->animator->hasController());
    EXPECT_TRUE(c->tipMenu->activeSelf());

    RunUntil(init + stage->waitTime + 2 * kFrame);
    ASSERT_TRUE(c->audioSource->isPlaying());
    EXPECT_TRUE(c->audioSource->loop);
    EXPECT_TRUE(Holds(Entry(kHigh).audioClips, c->audioSource->clip.get()));
    RunPastNextBar();  // the loop waits for the band's next bar line
    EXPECT_GT(Loudness(*c), 1.0);
    EXPECT_GT(MixLoudness(), 1.0);
    EXPECT_EQ(c->animator->runtimeAnimatorController(), Entry(kHigh).animatorController);
    // The recorder hears which clip actually started.
    EXPECT_EQ(rec->reports.back(), (Report{"Drummer", kHigh, EventType::PlaceMusicBox, 0}));
}

TEST_F(PerformerTest, AHandedObjectIsSilentForTheStagesWait) {
    stage->waitTime = 1.0f;
    Character* c = Performer("Singer");
    Initialise();
    EXPECT_EQ(c->spriteRenderer->sprite, Entry("0").sprite_normal);
    EXPECT_FALSE(c->tipMenu->activeSelf());

    const double handed = world().time().time;
    c->UpdateCharacter(kTwoClips);
    EXPECT_EQ(c->id, kTwoClips);
    EXPECT_EQ(c->musicObjectData, &Entry(kTwoClips));
    EXPECT_FLOAT_EQ(c->threshold, kSetThreshold);
    EXPECT_EQ(c->spriteRenderer->sprite, Entry(kTwoClips).sprite_normal);
    RunUntil(handed + 1.0 - kFrame);
    EXPECT_EQ(Loudness(*c), 0.0);
    RunUntil(handed + 1.0 + 2 * kFrame);
    EXPECT_TRUE(Holds(Entry(kTwoClips).audioClips, c->audioSource->clip.get()));
    RunPastNextBar();
    EXPECT_GT(Loudness(*c), 1.0);
}

TEST_F(PerformerTest, RandomClipChoiceCoversEveryClip) {
    Character* c = Performer("Singer");
    Initialise();
    std::set<const eng::AudioClip*> heard;
    for (int i = 0; i < 24 && heard.size() < 2; ++i) {
        Perform(c, kTwoClips);
        heard.insert(c->audioSource->clip.get());
    }
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(PerformerTest, EmptyEntriesAndObjectsWithoutClipsStaySilentButAnimate) {
    Character* empty = Performer("A");
    Character* noClips = Performer("B");
    Initialise();
    Perform(noClips, kNoClips);
    EXPECT_EQ(noClips->audioSource->clip, nullptr);
    EXPECT_EQ(noClips->animator->runtimeAnimatorController(), Entry(kNoClips).animatorController);
    EXPECT_EQ(noClips->animationClips, Entry(kNoClips).animationClips);
    // An empty performer idles with the empty entry's controller and silently.
    EXPECT_EQ(empty->animator->runtimeAnimatorController(), Entry("0").animatorController);
    const int idles = AnimationsOver(empty, 10.0);
    EXPECT_GE(idles, 3);   // at most 3 s apart
    EXPECT_LE(idles, 21);  // at least 0.5 s apart
    EXPECT_GE(empty->duration, Character::kIdleIntervalMin);
    EXPECT_LE(empty->duration, Character::kIdleIntervalMax);
    EXPECT_EQ(Loudness(*empty), 0.0);
}

struct ListenCase {
    const char* name;
    const char* id;
    bool fires;
};

class PerformerListens : public PerformerTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(PerformerListens, AnimatesOnlyFromItsOwnHighBand) {
    const ListenCase p = GetParam();
    Character* c = Performer("Listener");
    Character* loudNeighbour = Performer("Neighbour");
    Initialise();
    Perform(loudNeighbour, kHigh);  // the mix is loud in the high band; each hears only itself
    Perform(c, p.id);
    const int n = AnimationsOver(c, 3.0);
    if (p.fires) {
        // At most one per entry duration (0.5 s), and the loud tone is always above the threshold.
        EXPECT_GE(n, 5);
        EXPECT_LE(n, 7);
        EXPECT_TRUE(c->animator->currentStateName().starts_with("Bounce") ||
                    c->animator->currentStateName().starts_with("Sway") ||
                    c->animator->currentStateName() == "Rest");
    } else {
        EXPECT_EQ(n, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, PerformerListens,
                         ::testing::Values(ListenCase{"loud_high", kHigh, true},
                                           ListenCase{"silent", kSilent, false},
                                           ListenCase{"low_tone", kLow, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerformerTest, TheMeasuredLevelIsTheMeanOfTheHighBins) {
    Character* c = Performer("Listener");
    std::fill(c->spectrumData.begin(), c->spectrumData.end(), 0.0f);
    for (int i = 180; i < 256; ++i) c->spectrumData[static_cast<size_t>(i)] = i % 2 ? 0.3f : 0.1f;
    c->spectrumData[179] = 100.0f;  // below the band: not counted
    EXPECT_NEAR(c->CalculateHighFrequencyAverage(), 0.2f, 1e-6f);
    c->highFrequencyRangeStart = 400;  // a start beyond the bins measures nothing
    EXPECT_EQ(c->CalculateHighFrequencyAverage(), 0.0f);
}

// Sensitivity scales the measured level before the strict comparison with the threshold: with
// sensitivity 2 a threshold of 1/0.6 of the level fires (0.6 > 0.5), and 1.05 of twice the level
// does not. A silent clip measures exactly 0, which a threshold of 0 does not pass (0 > 0 is false).
TEST_F(PerformerTest, SensitivityScalesTheLevelAgainstAStrictThreshold) {
    struct Case {
        const char* id;
        float sensitivity;
        float thresholdOverLevel;  // the threshold in units of the measured level; NaN: threshold 0
        bool fires;
    };
    const Case cases[] = {
        {kHigh, 2.0f, 2.0f * 0.5f / 0.6f, true},
        {kHigh, 2.0f, 2.0f * 1.05f, false},
        {kHigh, 1.0f, 0.9f, true},
        {kHigh, 0.5f, 0.9f, false},
        {kSilent, 1000.0f, NAN, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.id) + " sensitivity " + std::to_string(k.sensitivity));
        Character* c = Performer(Numbered("P", &k - cases));
        Initialise();
        Perform(c, k.id);
        const float level = c->CalculateHighFrequencyAverage();
        if (k.fires) {
            ASSERT_GT(level, 0.0f);
        }
        c->sensitivity = k.sensitivity;
        c->threshold = std::isnan(k.thresholdOverLevel) ? 0.0f : level * k.thresholdOverLevel;
        EXPECT_EQ(AnimationsOver(c, 1.0) > 0, k.fires) << "level " << level;
    }
}

TEST_F(PerformerTest, ThresholdMinusOneAnimatesOnceWithoutListening) {
    Character* c = Performer("Pad");
    Initialise();
    Perform(c, kAuto);
    EXPECT_TRUE(c->isStart);
    EXPECT_EQ(AnimationsOver(c, 3.0), 0);  // the loud tone plays on, nothing more starts
    EXPECT_GT(Loudness(*c), 1.0);
    // The next assignment starts one again.
    Perform(c, kAuto);
    EXPECT_TRUE(c->isStart);
}

TEST_F(PerformerTest, HoverHighlightsAndGivesTheEmptyLookBack) {
    Character* c = Performer("Seat");
    Initialise();
    c->UpdateSprite(true);
    EXPECT_TRUE(log.Contains("UpdateSprite: True"));
    EXPECT_TRUE(c->isSelecting);
    EXPECT_EQ(c->spriteRenderer->sprite, set->sprite_selected);
    EXPECT_FALSE(c->animator->hasController());
    EXPECT_EQ(AnimationsOver(c, 4.0), 0);  // no idling while highlighted

    c->UpdateSprite(false);
    EXPECT_TRUE(log.Contains("UpdateSprite: False"));
    EXPECT_EQ(c->spriteRenderer->sprite, Entry("0").sprite_normal);
    EXPECT_EQ(c->animator->runtimeAnimatorController(), Entry("0").animatorController);
    EXPECT_GT(AnimationsOver(c, 4.0), 0);
}

TEST_F(PerformerTest, GiveBackSinksEmptiesAndRisesToAClampedHeight) {
    capy::DragHandler* item = Item(kHigh);
    capy::DragHandler* other = Item(kLow);
    Character* c = Performer("Drummer", "0", {2.0f, 1.0f, 3.0f});
    Initialise();
    Perform(c, kHigh);

    c->PushThis();
    EXPECT_FALSE(item->isSelected);
    EXPECT_TRUE(other->isSelected);
    TickFrames(9);  // 0.15 s: half way down
    EXPECT_NEAR(c->transform().position().y, 1.0f - 2.5f, 0.1f);
    EXPECT_EQ(c->id, kHigh);
    TickFrames(10);  // past 0.3 s: emptied at the low point
    EXPECT_EQ(c->id, "0");
    EXPECT_EQ(c->spriteRenderer->sprite, Entry("0").sprite_normal);
    EXPECT_EQ(c->audioSource->clip, nullptr);
    EXPECT_LT(c->transform().position().y, -3.0f);
    TickFrames(15);
    const glm::vec3 rest = c->transform().position();
    EXPECT_FLOAT_EQ(rest.x, 2.0f);
    EXPECT_FLOAT_EQ(rest.z, 3.0f);
    EXPECT_GE(rest.y, 0.5f);
    EXPECT_LE(rest.y, 1.5f);
    EXPECT_EQ(c->runningRoutines(), 0);

    // From any authored height, repeated give-backs rest between 0 and 1.5.
    for (float start : {-4.0f, 1.45f, 9.0f}) {
        c->transform().SetPosition({0.0f, start, 0.0f});
        for (int i = 0; i < 6; ++i) {
            item->isSelected = true;
            Perform(c, kHigh);
            c->PushThis();
            TickFrames(40);
            ASSERT_GE(c->transform().position().y, 0.0f) << start;
            ASSERT_LE(c->transform().position().y, 1.5f) << start;
        }
    }
}

TEST_F(PerformerTest, GiveBackNeedsAHeldObjectAndAnItemCarryingIt) {
    Item(kLow);
    Character* c = Performer("Drummer", "0", {0.0f, 1.0f, 0.0f});
    Initialise();
    c->PushThis();  // empty: nothing
    Perform(c, kHigh);
    c->PushThis();  // no item carries "1": nothing
    TickFrames(40);
    EXPECT_EQ(c->id, kHigh);
    EXPECT_FLOAT_EQ(c->transform().position().y, 1.0f);
    // A press on the performer is the same as PushThis.
    capy::DragHandler* item = Item(kHigh);
    c->OnPointerDown({});
    TickFrames(40);
    EXPECT_EQ(c->id, "0");
    EXPECT_FALSE(item->isSelected);
}

// A double tap gives back once: the object the player hands over again just after the first
// give-back emptied the performer stays, and so does its item's "in use".
TEST_F(PerformerTest, ASecondPressDuringAGiveBackDoesNothing) {
    capy::DragHandler* item = Item(kHigh);
    Character* c = Performer("Drummer", "0", {0.0f, 1.0f, 0.0f});
    Initialise();
    Perform(c, kHigh);
    c->OnPointerDown({});
    TickFrames(6);
    c->OnPointerDown({});
    TickFrames(14);  // past 0.3 s: the first give-back has emptied it
    ASSERT_EQ(c->id, "0");
    c->UpdateCharacter(kHigh);  // the freed item dropped on it again
    item->isSelected = true;
    TickFrames(30);
    EXPECT_EQ(c->id, kHigh);
    EXPECT_TRUE(item->isSelected);
    EXPECT_GE(c->transform().position().y, 0.5f) << "one sink, one rise";
    EXPECT_FALSE(c->isGivingBack());
    c->PushThis();  // and the next give-back works
    TickFrames(40);
    EXPECT_EQ(c->id, "0");
    EXPECT_FALSE(item->isSelected);
}

TEST_F(PerformerTest, GivingBackDuringTheWaitLeavesTheEmptyLookAndNoSound) {
    Item(kHigh);
    Character* c = Performer("Drummer");
    Initialise();
    c->UpdateCharacter(kHigh);
    TickSeconds(0.5);
    c->PushThis();
    TickSeconds(0.6);
    EXPECT_EQ(c->id, "0");
    TickSeconds(stage->waitTime);  // the first start-up routine resumes with the id "0"
    EXPECT_EQ(c->audioSource->clip, nullptr);
    EXPECT_EQ(Loudness(*c), 0.0);
    EXPECT_EQ(c->animator->runtimeAnimatorController(), Entry("0").animatorController);
    EXPECT_EQ(c->animationClips, Entry("0").animationClips);
    EXPECT_FALSE(c->tipMenu->activeSelf());
}

TEST_F(PerformerTest, AMutedPerformerAddsNothingToTheMix) {
    Character* a = Performer("A");
    Character* b = Performer("B");
    Initialise();
    Perform(a, kHigh);
    Perform(b, kLow);
    TickFrames(10);
    std::vector<float> both(512), alone(512), bOnly(512);
    eng::AudioListener::GetOutputData(both.data(), 512, 0);

    a->Mute();
    EXPECT_FALSE(a->isAudible());
    EXPECT_FALSE(a->audioSource->enabled());
    EXPECT_FALSE(a->animator->enabled());
    TickFrames(10);
    eng::AudioListener::GetOutputData(alone.data(), 512, 0);
    b->audioSource->GetOutputData(bOnly.data(), 512, 0);
    EXPECT_EQ(alone, bOnly);  // the mix is B's output, sample for sample
    EXPECT_NE(alone, both);
    EXPECT_EQ(Loudness(*a), 0.0);

    a->MuteCancel();
    TickFrames(10);
    EXPECT_TRUE(a->audioSource->isPlaying());
    EXPECT_GT(Loudness(*a), 1.0);
}

TEST_F(PerformerTest, MuteReportsOnlyRealChanges) {
    TestRecorder* rec = Recorder();
    Character* c = Performer("A");
    Initialise();
    Perform(c, kHigh);
    rec->reports.clear();
    c->MuteCancel();  // already audible
    c->Mute();
    c->Mute();  // already muted
    c->MuteToggle();
    c->MuteToggle();
    const std::vector<Report> expected = {
        {"A", kHigh, EventType::Mute}, {"A", kHigh, EventType::UnMute}, {"A", kHigh, EventType::Mute}};
    EXPECT_EQ(rec->reports, expected);
    // Any assignment leaves the performer audible.
    c->UpdateCharacter(kLow);
    EXPECT_TRUE(c->isAudible());
    EXPECT_TRUE(c->animator->enabled());
}

TEST_F(PerformerTest, ALoopDueWhileMutedRunsSilentlyOnTheBarAndComesBackInTime) {
    Character* c = Performer("A");
    Initialise();
    c->UpdateCharacter(kHigh);
    c->Mute();
    TickSeconds(stage->waitTime + 0.1);
    const uint64_t line = capy::NextBarFrame(world());
    RunPastNextBar();
    EXPECT_EQ(Loudness(*c), 0.0);
    EXPECT_TRUE(c->audioSource->onTransport());
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "cannot play a disabled audio source"));
    TickSeconds(0.37);
    c->MuteCancel();
    TickFrames(5);
    EXPECT_TRUE(c->audioSource->isPlaying());
    EXPECT_GT(Loudness(*c), 1.0);
    // Heard where the loop would be had it never been muted: (transport - its bar line) mod length.
    const double length = c->audioSource->clip->length();
    const double expected = std::fmod(static_cast<double>(audio.transportFrames() - line) / kRate, length);
    EXPECT_NEAR(c->audioSource->time(), expected, 2.0 / kRate);

    // The same for a replayed clip started while the performer's object is inactive.
    c->gameObject()->SetActive(false);
    c->PlayAudioClip(0, false);
    EXPECT_FALSE(c->audioSource->isPlaying());
    c->gameObject()->SetActive(true);
    RunPastNextBar();
    EXPECT_TRUE(c->audioSource->isPlaying());
    EXPECT_GT(Loudness(*c), 1.0);
}

TEST_F(PerformerTest, SoloMutesTheOthersAndTheNextPressGivesBackExactlyThose) {
    TestRecorder* rec = Recorder();
    Character* solo = Performer("Solo");
    Character* loud = Performer("Loud");
    Character* alreadyMuted = Performer("Quiet");
    Character* sameObject = Performer("Twin");
    Character* empty = Performer("Empty");
    Initialise();
    Perform(solo, kHigh);
    Perform(loud, kLow);
    Perform(alreadyMuted, kTwoClips);
    Perform(sameObject, kHigh);
    alreadyMuted->Mute();
    rec->reports.clear();

    solo->MuteOtherToggle();
    EXPECT_TRUE(solo->isSoloing());
    EXPECT_TRUE(solo->isAudible());
    EXPECT_FALSE(loud->isAudible());
    EXPECT_FALSE(alreadyMuted->isAudible());
    EXPECT_TRUE(sameObject->isAudible());  // holds the same object: skipped
    EXPECT_TRUE(empty->isAudible());       // empty: skipped
    const std::vector<Report> first = {{"Solo", kHigh, EventType::MuteOthers},
                                       {"Loud", kLow, EventType::Mute}};
    EXPECT_EQ(rec->reports, first);

    rec->reports.clear();
    solo->MuteOtherToggle();
    EXPECT_FALSE(solo->isSoloing());
    EXPECT_TRUE(loud->isAudible());
    EXPECT_FALSE(alreadyMuted->isAudible());  // it was not muted by the solo
    const std::vector<Report> second = {{"Solo", kHigh, EventType::MuteOthers},
                                        {"Loud", kLow, EventType::UnMute}};
    EXPECT_EQ(rec->reports, second);

    // A new assignment ends a running solo, giving the others back.
    solo->MuteOtherToggle();
    EXPECT_FALSE(loud->isAudible());
    solo->UpdateCharacter(kLow);
    EXPECT_FALSE(solo->isSoloing());
    EXPECT_TRUE(loud->isAudible());
}

TEST_F(PerformerTest, ReplayStartsOnlyAnExistingClipOfTheHeldObject) {
    TestRecorder* rec = Recorder();
    Character* c = Performer("A");
    Initialise();
    c->PlayAudioClip(0, true);  // empty: entry "0" has no clips
    EXPECT_EQ(c->audioSource->clip, nullptr);
    Perform(c, kTwoClips);
    const eng::AudioClip* chosen = c->audioSource->clip.get();
    for (int bad : {-1, 2, 99}) {
        c->PlayAudioClip(bad, true);
        EXPECT_EQ(c->audioSource->clip.get(), chosen) << bad;
    }
    rec->reports.clear();
    for (int index : {0, 1}) {
        c->PlayAudioClip(index, index == 1);
        EXPECT_EQ(c->audioSource->clip, Entry(kTwoClips).audioClips[static_cast<size_t>(index)]);
        EXPECT_TRUE(c->audioSource->loop);
        EXPECT_TRUE(c->audioSource->isPlaying());
    }
    EXPECT_EQ(rec->reports, (std::vector<Report>{{"A", kTwoClips, EventType::PlaceMusicBox}}));

    // StopAudio silences and reports a removal; the id stays. Stopping again reports nothing.
    rec->reports.clear();
    c->StopAudio();
    c->StopAudio();
    EXPECT_EQ(c->id, kTwoClips);
    EXPECT_FALSE(c->audioSource->isPlaying());
    EXPECT_EQ(rec->reports, (std::vector<Report>{{"A", kTwoClips, EventType::RemoveMusicBox}}));

    // PlayAudio only fills an empty source.
    auto extra = Tone(5000, 0.3f, 0.5, "extra");
    c->PlayAudio(extra);
    EXPECT_NE(c->audioSource->clip, extra);
    c->audioSource->clip = nullptr;
    c->PlayAudio(extra);
    EXPECT_TRUE(log.Contains("播放"));
    EXPECT_EQ(c->audioSource->clip, extra);
    EXPECT_TRUE(c->audioSource->isPlaying());
    EXPECT_TRUE(c->audioSource->loop);
}

TEST_F(PerformerTest, AssignmentsReportPlacementsAndRemovalsWithTheStartedClip) {
    TestRecorder* rec = Recorder();
    Item(kTwoClips);
    Character* c = Performer("Bass");
    Initialise();
    rec->reports.clear();
    Perform(c, kTwoClips);
    ASSERT_EQ(rec->reports.size(), 2u);
    EXPECT_EQ(rec->reports[0], (Report{"Bass", kTwoClips, EventType::PlaceMusicBox}));
    const int started = rec->reports[1].clipIndex;
    ASSERT_GE(started, 0);
    EXPECT_EQ(Entry(kTwoClips).audioClips[static_cast<size_t>(started)], c->audioSource->clip);
    c->PushThis();
    TickFrames(40);
    EXPECT_EQ(rec->reports.back(), (Report{"Bass", kTwoClips, EventType::RemoveMusicBox}));

    // Without a recorder the same steps report to no one and still work.
    world().Destroy(rec->gameObject());
    Tick();
    EXPECT_EQ(capy::PerformanceRecorder::Instance(), nullptr);
    Perform(c, kHigh);
    EXPECT_TRUE(c->audioSource->isPlaying());
}

TEST_F(PerformerTest, CharacterIdDefaultsToTheObjectsName) {
    Character* named = Performer("Kapi");
    EXPECT_EQ(named->characterId, "Kapi");
    eng::GameObject* obj = world().CreateObject("Other");
    {
        eng::BuildScope scope(world());
        auto* c = obj->AddComponent<Character>();
        c->characterId = "stage-left";
    }
    EXPECT_EQ(obj->GetComponent<Character>()->characterId, "stage-left");
    // A performer without its parts warns and does nothing it cannot.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "缺少 Animator"));
    TickSeconds(3.0);
    Character* bare = obj->GetComponent<Character>();
    bare->UpdateCharacter(kHigh);
    bare->PushThis();
    TickSeconds(3.0);
    EXPECT_EQ(bare->id, kHigh);
    EXPECT_EQ(bare->musicObjectData, &Entry(kHigh));
}

TEST_F(PerformerTest, PlayingPerformersJoinTheStageAndTheFourthCelebrates) {
    Item(kHigh);
    std::vector<Character*> cast;
    for (int i = 0; i < 5; ++i) cast.push_back(Performer(Numbered("P", i)));
    Initialise();
    for (int i = 0; i < 3; ++i) Perform(cast[static_cast<size_t>(i)], kLow);
    EXPECT_EQ(stage->activeCharacters.size(), 3u);
    EXPECT_FALSE(stage->HasSpecialCombo());
    EXPECT_FALSE(log.Contains("Playing special video for special combo!"));

    cast[3]->UpdateCharacter(kHigh);
    EXPECT_EQ(stage->activeCharacters.size(), 3u);  // starting is not playing yet
    TickSeconds(stage->waitTime + 2 * kFrame);
    EXPECT_TRUE(stage->HasSpecialCombo());
    EXPECT_EQ(log.Count("Playing special video for special combo!"), 1);
    Perform(cast[4], kLow);  // a fifth does not celebrate again
    EXPECT_EQ(log.Count("Playing special video for special combo!"), 1);

    cast[3]->PushThis();
    TickFrames(40);
    EXPECT_EQ(stage->activeCharacters.size(), 4u);
    cast[4]->StopAudio();
    EXPECT_FALSE(stage->HasSpecialCombo());
    world().Destroy(cast[0]->gameObject());
    Tick();
    EXPECT_EQ(stage->activeCharacters.size(), 2u);
}

}  // namespace
}  // namespace musictest

namespace musictest {
namespace {

constexpr int kPingRate = 44100;

// A `seconds` loop of silence with a short 1 kHz ping starting at each of `at` (seconds).
// A mono clip of `samples` (-1..1) at kPingRate.
std::shared_ptr<eng::AudioClip> MonoClip(const char* name, const std::vector<float>& samples) {
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (float v : samples) pcm.push_back(eng::AudioClip::FromFloat(v));
    return std::make_shared<eng::AudioClip>(name, 1, kPingRate, std::move(pcm));
}

// A `seconds` loop of silence with a short 1 kHz ping starting at each of `at` (seconds).
std::shared_ptr<eng::AudioClip> Pings(double seconds, std::vector<double> at) {
    std::vector<float> samples(static_cast<size_t>(seconds * kPingRate), 0.0f);
    for (double t0 : at)
        for (int i = 0; i < kPingRate / 20; ++i) {
            const double t = static_cast<double>(i) / kPingRate;
            const size_t k = (static_cast<size_t>(t0 * kPingRate) + static_cast<size_t>(i)) % samples.size();
            samples[k] += static_cast<float>(0.5 * std::sin(2 * M_PI * 1000 * t) * std::exp(-t / 0.01));
        }
    return MonoClip("pings", samples);
}

TEST(ClipOnsets, NotesAreFoundRoundTheLoopAndSteadySoundHasNone) {
    struct Case {
        const char* name;
        std::vector<double> pings;
        std::vector<int64_t> expected;  // frames, within two 2 ms blocks
    };
    const Case cases[] = {
        {"two notes", {0.25, 1.25}, {kPingRate / 4, kPingRate * 5 / 4}},
        {"a note on the first sample", {0.0, 1.0}, {0, kPingRate}},
        // A note just before the seam rings across it: the loop's start is no new note.
        {"a tail across the seam", {1.995}, {kPingRate * 1995 / 1000}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto on = capy::FindOnsets(*Pings(2.0, k.pings));
        ASSERT_EQ(on.size(), k.expected.size());
        for (size_t i = 0; i < on.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(on[i].frame), static_cast<double>(k.expected[i]),
                        kPingRate / 250.0);
            EXPECT_GT(on[i].strength, 0.9f);
        }
    }
    std::vector<float> tone;
    for (int i = 0; i < kPingRate; ++i)
        tone.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 441.0 * i / kPingRate)));
    EXPECT_TRUE(capy::FindOnsets(*MonoClip("steady", tone)).empty());
    EXPECT_EQ(capy::StrongestOnset({{10, 0.5f}, {90, 0.8f}}, 80, 20, 100), 0.8f);  // wraps round the loop
    EXPECT_EQ(capy::StrongestOnset({{10, 0.5f}, {90, 0.8f}}, 10, 89, 100), 0.0f);
}

// Note times written beside a clip are taken as they are; a file that does not hold a clean list
// (a frame past the clip's end, a strength out of 0..1, the wrong shape, not JSON) is logged and
// the onsets are found in the sound instead.
class ClipNotes : public capytest::TestWorld {
  protected:
    ClipNotes() : oldRoot_(eng::Resources::Root()) { eng::Resources::SetRoot(tempDir() / "assets"); }
    ~ClipNotes() override { eng::Resources::SetRoot(oldRoot_); }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(tempDir() / "assets" / "Music");
        std::ofstream(tempDir() / "assets" / "Music" / (name + ".onsets.json")) << text;
    }

  private:
    std::filesystem::path oldRoot_;
};

TEST_F(ClipNotes, WrittenNoteTimesAreTakenAndBrokenOnesFoundInTheSound) {
    struct Case {
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {R"({"onsets": [[100, 1.0], [30000, 0.25]]})", true},
        {R"({"onsets": [[100, 1.0], [99999, 0.25]]})", false},
        {R"({"onsets": [[100, 1.5]]})", false},
        {R"({"onsets": [100, 30000]})", false},
        {R"({"onsets": [[100, 1.0]])", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const std::string name = Numbered("notes", &k - cases);
        Write(name, k.text);
        auto clip = Pings(1.0, {0.25});
        clip->name = "Music/" + name;
        log.Clear();
        const std::vector<capy::Onset> on = capy::OnsetsOf(*clip);
        if (k.taken) {
            ASSERT_EQ(on.size(), 2u);
            EXPECT_EQ(on[0].frame, 100);
            EXPECT_EQ(on[1].frame, 30000);
            EXPECT_FLOAT_EQ(on[1].strength, 0.25f);
            EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "ClipOnsets"));
        } else {
            ASSERT_EQ(on.size(), 1u);  // the ping, found in the sound
            EXPECT_NEAR(static_cast<double>(on[0].frame), kPingRate / 4.0, kPingRate / 250.0);
            EXPECT_TRUE(
                log.Contains(eng::LogLevel::Warning, "ClipOnsets: unreadable note times in Music/" + name));
        }
    }
}

// A performer holding a part with notes dances on the notes as the playhead passes them, not on
// the level of its sound in between.
TEST_F(PerformerTest, DancesOnTheOnsetsOfItsOwnPart) {
    capy::MusicObjectData e = Entry(kHigh);
    e.id = "30";
    e.audioClips = {Pings(2.0, {0.25, 1.25})};  // a bar at 120 a minute
    e.threshold = 0.3f;
    e.duration = 0.3f;
    set->musicObjectDataList.push_back(e);
    Character* c = Performer("Dancer");
    Initialise();
    Perform(c, "30");
    std::vector<float> at;  // clip seconds of each dance
    const double end = world().time().time + 4.0;
    while (world().time().time < end) {
        const float before = c->lastPlayTime;
        Tick();
        if (c->lastPlayTime != before) at.push_back(c->audioSource->time());
    }
    ASSERT_GE(at.size(), 3u);
    ASSERT_LE(at.size(), 4u);
    for (float t : at) {
        const float sinceNote = std::fmod(t + 2.0f - 0.25f, 1.0f);  // seconds after the last ping
        EXPECT_LE(sinceNote, 2 * kFrame + 0.002f) << "danced at clip time " << t;
    }
}

}  // namespace
}  // namespace musictest
