// The catalogue: lookups by id and sprite name, the set's JSON form and its bad inputs, the random
// accessors, the interface re-skin and the stage's choice of set.
#include <limits>
#include <map>
#include <string>

#include "engine/storage/key_value_store.h"
#include "engine/ui/image.h"
#include "music/stage_celebration.h"
#include "music/ui_manager.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::MusicObjectData;
using capy::MusicObjectDataSO;
using eng::json::Json;

// Meant for literals that are known to parse: the result is dereferenced at once, with no check
// for failure.
Json Parse(const char* text) {
    return *eng::json::Parse(text);
}

// Adds nothing to MusicWorld; it gives these tests a suite name of their own while they share its
// world, stage, set and log.
class CatalogueTest : public MusicWorld {};

TEST_F(CatalogueTest, LookupsTakeTheFirstExactMatch) {
    MusicObjectDataSO s;
    // The indices matter below: "1" stands at 1 and 3, "01" at 2 and " 0" at 4. Comparing
    // addresses, not ids, shows which of the two equal entries was found.
    for (const char* id : {"0", "1", "01", "1", " 0"}) {
        MusicObjectData d;
        d.id = id;
        s.musicObjectDataList.push_back(d);
    }
    s.uiSprites = {{"bg", std::make_shared<eng::Sprite>()}, {"bg", std::make_shared<eng::Sprite>()}};
    EXPECT_EQ(s.GetMusicObjectData("1"), &s.musicObjectDataList[1]);  // the first of two
    EXPECT_EQ(s.GetMusicObjectData("01"), &s.musicObjectDataList[2]);
    EXPECT_EQ(s.GetMusicObjectData("0"), &s.musicObjectDataList[0]);
    EXPECT_EQ(s.GetMusicObjectData(" 0"), &s.musicObjectDataList[4]);
    // Ids are compared as text: "001" is not taken as 1, the trailing space in "0 " is not
    // trimmed, and an empty id finds nothing here.
    for (const char* missing : {"001", "2", "", "0 "})
        EXPECT_EQ(s.GetMusicObjectData(missing), nullptr) << missing;
    EXPECT_EQ(s.GetUISprite("bg"), s.uiSprites[0].sprite);
    // Sprite names are case-sensitive.
    EXPECT_EQ(s.GetUISprite("BG"), nullptr);
}

TEST_F(CatalogueTest, RandomAccessorsReturnEveryElementAndNothingFromEmptyLists) {
    const MusicObjectData& two = Entry(kTwoClips);
    // Keyed by address, so two clips count as two even if their contents were alike.
    std::map<const void*, int> clips, anims;
    for (int i = 0; i < 200; ++i) {
        ++clips[two.PlayRandomAudio().get()];
        ++anims[two.PlayRandomAnimation().get()];
    }
    EXPECT_EQ(clips.size(), 2u);
    EXPECT_EQ(anims.size(), 2u);
    // An even choice gives about 100 of 200 draws to each clip, with a spread of about 7, so
    // falling to 60 by chance is very unlikely.
    for (const auto& [clip, n] : clips) EXPECT_GT(n, 60) << "roughly uniform";
    EXPECT_EQ(Entry(kNoClips).PlayRandomAudio(), nullptr);
    EXPECT_EQ(two.GetAudioClip(1), two.audioClips[1]);
    EXPECT_EQ(two.GetAnimationClip(0), two.animationClips[0]);
    // The two nearest indices outside the valid range 0 to 1, one on each side.
    for (int bad : {-1, 2}) {
        EXPECT_EQ(two.GetAudioClip(bad), nullptr);
        EXPECT_EQ(two.GetAnimationClip(bad), nullptr);
    }
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "超出范围"));
}

TEST_F(CatalogueTest, ReadsASetByResourcePaths) {
    // The set mixes paths that load with ones that do not, so one read covers both the good values
    // and the gaps.
    auto s = MusicObjectDataSO::FromJson(Parse(R"({
        "name": "试验", "bpm": 96, "phraseBars": 2,
        "uiSprites": [{"spriteName": "background", "sprite": "Music/Pond/background"},
                      {"spriteName": "gone", "sprite": "Music/Pond/nothing_here"}],
        "sprite_selected": "Music/Pond/selected",
        "musicObjectDataList": [
          {"id": "7", "sprite_normal": "Music/Pond/body_7", "icon_normal": "Music/Pond/icon_7",
           "icon_selected": "", "audioClips": ["Music/Pond/lead_a", "Music/Pond/none", "Music/Pond/lead_b"],
           "threshold": 0.0002, "duration": 0.25,
           "animationClips": ["Music/Anim/sway"], "animatorController": "Music/Anim/groove.controller"}]})"),
                                         "test");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "试验");
    EXPECT_FLOAT_EQ(s->bpm, 96.0f);
    // At 96 beats a minute a beat lasts 60 / 96 = 0.625 s; two bars of four beats are 8 beats, so
    // 5 s.
    EXPECT_DOUBLE_EQ(s->PhraseSeconds(), 5.0);
    EXPECT_TRUE(s->GetUISprite("background"));
    EXPECT_EQ(s->GetUISprite("gone"), nullptr);
    EXPECT_TRUE(s->sprite_selected);
    // The pointer leads into the set's own list, so it is valid as long as s lives and the list is
    // not changed.
    const MusicObjectData* e = s->GetMusicObjectData("7");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->sprite_normal && e->icon_normal);
    EXPECT_EQ(e->icon_selected, nullptr);  // "" is none
    // A clip that does not load keeps its place, so recorded indices still name the same clips.
    ASSERT_EQ(e->audioClips.size(), 3u);
    EXPECT_TRUE(e->audioClips[0] && e->audioClips[2]);
    EXPECT_EQ(e->audioClips[1], nullptr);
    // An audio clip carries its resource path as its name, which lets the test prove that index 2
    // still means the third path. The animation clip below is called "Sway" instead, unlike its
    // path.
    EXPECT_EQ(e->audioClips[2]->name, "Music/Pond/lead_b");
    EXPECT_FLOAT_EQ(e->threshold, 0.0002f);
    EXPECT_FLOAT_EQ(e->duration, 0.25f);
    ASSERT_EQ(e->animationClips.size(), 1u);
    EXPECT_EQ(e->animationClips[0]->name, "Sway");
    ASSERT_TRUE(e->animatorController);
    // FindState gives an index, so any value from 0 up means that the controller knows the state.
    EXPECT_GE(e->animatorController->FindState("Sway"), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Music/Pond/none"));
}

// Two grades of failure: a root that is not an object gives no set at all, while a bad field
// inside an object costs that field alone and the rest is still read.
TEST_F(CatalogueTest, BadSetsLogAndKeepDefaults) {
    EXPECT_EQ(MusicObjectDataSO::FromJson(Parse("[1, 2]"), "list"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "不是 JSON 对象"));

    // Emptied so that the messages looked for below must come from the second read.
    log.Clear();
    auto s = MusicObjectDataSO::FromJson(Parse(R"({
        "bpm": -3, "phraseBars": 0, "uiSprites": "background",
        "musicObjectDataList": [5, {"id": 1, "threshold": "loud", "duration": -2,
                                    "audioClips": "Music/Pond/kick_a", "animationClips": [3]}]})"),
                                         "bad");
    ASSERT_TRUE(s);
    // A tempo of -3 and a phrase of 0 bars are refused, which leaves the defaults of 120 and 4.
    EXPECT_FLOAT_EQ(s->bpm, 120.0f);
    EXPECT_EQ(s->phraseBars, 4);
    EXPECT_TRUE(s->uiSprites.empty());
    ASSERT_EQ(s->musicObjectDataList.size(), 1u);  // the number is skipped
    const MusicObjectData& e = s->musicObjectDataList[0];
    EXPECT_EQ(e.id, "");  // a number is not an id
    EXPECT_FLOAT_EQ(e.threshold, 0.0f);
    EXPECT_FLOAT_EQ(e.duration, 0.0f);
    // A single string is not accepted in place of a list, even where it names a clip.
    EXPECT_TRUE(e.audioClips.empty());
    // The 3 is no path, yet it keeps its slot as null, just as a clip that fails to load does. The
    // 5 in the object list is dropped instead.
    ASSERT_EQ(e.animationClips.size(), 1u);
    EXPECT_EQ(e.animationClips[0], nullptr);
    // Each refused value has to leave a trace in the log, so that the author of a set can find it.
    for (const char* what : {"bpm", "phraseBars", "uiSprites", "threshold", "duration", "audioClips", "跳过"})
        EXPECT_TRUE(log.Contains(what)) << what;

    // A missing set gives null and a missing list gives an empty vector, so callers of the second
    // can loop without a check.
    EXPECT_EQ(MusicObjectDataSO::Load("Music/no_such_set"), nullptr);
    EXPECT_TRUE(MusicObjectDataSO::LoadAll("Music/no_such_list").empty());
}

// Every number that sizes a set is range-checked as it is read: a value the reader cannot use (one
// that made PhraseSeconds overflow, or a tempo whose phrase lasts for ages) is logged by its member
// name and replaced, and what is left always gives a finite phrase.
TEST_F(CatalogueTest, OutOfRangeNumbersAreLoggedAndReplaced) {
    const struct {
        const char* json;  // the members of the set
        float bpm;
        int phraseBars;
        float threshold;
        float duration;
        const char* warned;  // the member named in a warning, or nullptr for none
    } cases[] = {
        {R"("phraseBars": 1000000000)", 120.0f, 4, 0.0f, 0.5f, "phraseBars"},
        {R"("phraseBars": 2147483647)", 120.0f, 4, 0.0f, 0.5f, "phraseBars"},
        {R"("phraseBars": 65)", 120.0f, 4, 0.0f, 0.5f, "phraseBars"},
        {R"("phraseBars": 64)", 120.0f, 64, 0.0f, 0.5f, nullptr},
        {R"("phraseBars": 1)", 120.0f, 1, 0.0f, 0.5f, nullptr},
        {R"("phraseBars": 0)", 120.0f, 4, 0.0f, 0.5f, "phraseBars"},
        {R"("phraseBars": 2.5)", 120.0f, 4, 0.0f, 0.5f, "phraseBars"},
        {R"("phraseBars": 8.0)", 120.0f, 8, 0.0f, 0.5f, nullptr},
        {R"("bpm": 1e-30)", 120.0f, 4, 0.0f, 0.5f, "bpm"},
        {R"("bpm": 1e300)", 120.0f, 4, 0.0f, 0.5f, "bpm"},
        {R"("bpm": 19.5)", 120.0f, 4, 0.0f, 0.5f, "bpm"},
        {R"("bpm": 300.5)", 120.0f, 4, 0.0f, 0.5f, "bpm"},
        {R"("bpm": 20, "phraseBars": 64)", 20.0f, 64, 0.0f, 0.5f, nullptr},
        {R"("bpm": 300)", 300.0f, 4, 0.0f, 0.5f, nullptr},
        {R"("musicObjectDataList": [{"id": "1", "threshold": 1e300}])", 120.0f, 4, 0.0f, 0.5f, "threshold"},
        {R"("musicObjectDataList": [{"id": "1", "threshold": -1}])", 120.0f, 4, -1.0f, 0.5f, nullptr},
        {R"("musicObjectDataList": [{"id": "1", "duration": 1e300}])", 120.0f, 4, 0.0f, 0.0f, "duration"},
        {R"("musicObjectDataList": [{"id": "1", "duration": 61}])", 120.0f, 4, 0.0f, 0.0f, "duration"},
        {R"("musicObjectDataList": [{"id": "1", "duration": 60}])", 120.0f, 4, 0.0f, 60.0f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        auto s = MusicObjectDataSO::FromJson(Parse(("{" + std::string(c.json) + "}").c_str()), "range");
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->bpm, c.bpm);
        EXPECT_EQ(s->phraseBars, c.phraseBars);
        EXPECT_DOUBLE_EQ(s->PhraseSeconds(), c.phraseBars * 240.0 / c.bpm);
        if (!s->musicObjectDataList.empty()) {
            EXPECT_FLOAT_EQ(s->musicObjectDataList[0].threshold, c.threshold);
            EXPECT_FLOAT_EQ(s->musicObjectDataList[0].duration, c.duration);
        }
        if (c.warned)
            EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, std::string(": ") + c.warned + " "));
        else
            EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "无效"));
    }
}

// Fields a caller sets by hand are not range-checked: the phrase is still worked out without overflow.
TEST(MusicSetPhrase, LargeFieldsGiveAFinitePhrase) {
    MusicObjectDataSO s;
    s.phraseBars = std::numeric_limits<int>::max();
    s.bpm = 60.0f;
    EXPECT_DOUBLE_EQ(s.PhraseSeconds(), 4.0 * std::numeric_limits<int>::max());
}

TEST_F(CatalogueTest, UIManagerReskinsNamedImagesAndTheFirstOneWins) {
    eng::GameObject* canvas = world().CreateObject("Canvas");
    auto authored = std::make_shared<eng::Sprite>();
    auto* bg = world().CreateObject("Background", canvas)->AddComponent<eng::Image>();
    auto* panel = world().CreateObject("Panel", canvas)->AddComponent<eng::Image>();
    auto* logo = world().CreateObject("Logo", canvas)->AddComponent<eng::Image>();
    logo->SetSprite(authored);

    auto* ui = world().CreateObject("UIManager")->AddComponent<capy::UIManager>();
    // No tick has run since the component was added, so the instance must be registered during
    // AddComponent.
    EXPECT_EQ(capy::UIManager::Instance(), ui);
    // The last pair has no image and must be passed over without harm. The logo stands before the
    // panel, so a name the set lacks must not end the loop early.
    ui->uiElements = {{bg, "background"}, {logo, "logo"}, {panel, "panel"}, {nullptr, "background"}};
    ui->UpdateUISprites(*set);
    EXPECT_EQ(bg->sprite(), set->GetUISprite("background"));
    EXPECT_EQ(logo->sprite(), authored);  // the set has no "logo"
    EXPECT_EQ(panel->sprite(), set->GetUISprite("panel"));
    EXPECT_EQ(ui->GetSpriteFromMusicData(*set, "panel"), set->GetUISprite("panel"));

    // A Ref reads as null once its object is destroyed, which a raw pointer could not show.
    eng::Ref<eng::GameObject> second = world().CreateObject("UIManager2");
    second->AddComponent<capy::UIManager>();
    Tick();
    EXPECT_FALSE(second);
    EXPECT_EQ(capy::UIManager::Instance(), ui);
    // The instance must be cleared when its owner goes, or later callers would get a dangling
    // pointer.
    world().Destroy(ui->gameObject());
    Tick();
    EXPECT_EQ(capy::UIManager::Instance(), nullptr);
}

// The stage takes the set stored under "SelectedVersion" (default 0) when it first becomes active,
// and re-skins the interface with it. An index outside the list falls back to set 0.
TEST(StageSetChoice, TheStoredIndexChoosesTheSet) {
    const struct {
        const char* name;
        // The marker is -100 because -1 is itself one of the stored values under test.
        int stored;  // -100: nothing stored
        int chosen;
        bool warns;
    } cases[] = {{"nothing stored", -100, 0, false},
                 {"second", 1, 1, false},
                 {"third", 2, 2, false},
                 {"past the end", 3, 0, true},
                 {"negative", -1, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a world of its own, since the stored index is read when a stage first
        // becomes active.
        eng::World world;
        eng::LogCapture log;
        // The process id in the file name keeps test runs at the same time from sharing a store.
        auto& store =
            world.AddSystem<eng::KeyValueStore>(std::filesystem::temp_directory_path() /
                                                ("capy-stage-choice-" + std::to_string(::getpid()) + ".db"));
        // All cases use the same path, so old values are cleared first; the "nothing stored" case
        // depends on it.
        store.DeleteAll();
        if (c.stored != -100) store.SetInt("SelectedVersion", c.stored);
        std::vector<std::shared_ptr<MusicObjectDataSO>> sets;
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_shared<MusicObjectDataSO>();
            // Each set has its own background sprite, so the sprite on the image tells which set
            // was applied.
            s->uiSprites = {{"background", std::make_shared<eng::Sprite>()}};
            sets.push_back(s);
        }
        auto* bg = world.CreateObject("Background")->AddComponent<eng::Image>();
        // Made before the stage, so that the interface is there to be re-skinned when the stage
        // picks its set.
        world.CreateObject("UIManager")->AddComponent<capy::UIManager>()->uiElements = {{bg, "background"}};
        auto* stage = world.CreateObject("Stage")->AddComponent<capy::MusicGameManager>();
        // The list is filled before the first tick, so the choice is made from three sets with
        // indices 0 to 2; a stored 3 or -1 falls outside.
        stage->MusicObjectDatas = sets;
        world.Tick(1.0f / 60);
        EXPECT_EQ(stage->MusicObjectData, sets[static_cast<size_t>(c.chosen)]);
        EXPECT_EQ(bg->sprite(), sets[static_cast<size_t>(c.chosen)]->GetUISprite("background"));
        // Compared with the flag in both directions: a valid index must also stay free of the
        // warning.
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, "不存在"), c.warns);
        std::filesystem::remove(store.path());
    }
}

TEST_F(CatalogueTest, ASecondStageControllerRemovesItself) {
    eng::Ref<eng::GameObject> extra = world().CreateObject("Stage2");
    extra->AddComponent<capy::MusicGameManager>();
    Tick();
    EXPECT_FALSE(extra);
    EXPECT_EQ(capy::MusicGameManager::Instance(), stage);
    // The first stage keeps its single set: index 0 returns it, and index 1, just past the end,
    // gives null.
    EXPECT_EQ(stage->GetMusicObjectData(0), set);
    EXPECT_EQ(stage->GetMusicObjectData(1), nullptr);
}

TEST_F(CatalogueTest, TheComboCelebrationSwellsFadesAndHides) {
    eng::GameObject* root = world().CreateObject("Celebration");
    eng::GameObject* burst = world().CreateObject("Burst", root);
    auto* glow = burst->AddComponent<eng::SpriteRenderer>();
    auto* jingle = burst->AddComponent<eng::AudioSource>();
    jingle->clip = Tone(880, 0.3f, 1.0, "jingle");
    capy::StageCelebration* c;
    {
        // The inner block ends the scope early: the three links are set before it closes, and the
        // checks start after it.
        eng::BuildScope scope(world());
        c = root->AddComponent<capy::StageCelebration>();
        c->burst = burst;
        c->glow = glow;
        c->jingle = jingle;
    }
    // The burst was created active, so it is the component that hides it until a celebration
    // starts.
    EXPECT_FALSE(burst->activeSelf());
    // This link is how PlaySpecialVideo reaches the celebration.
    stage->celebration = c;
    stage->PlaySpecialVideo();
    EXPECT_TRUE(log.Contains("Playing special video for special combo!"));
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_TRUE(jingle->isPlaying());
    // Samples are taken at about 0.4 s and 1.0 s: between them the burst must grow and its glow
    // must lose opacity.
    TickSeconds(0.4);
    const float scaleEarly = burst->transform().localScale().x, alphaEarly = glow->color.a;
    TickSeconds(0.6);
    EXPECT_GT(burst->transform().localScale().x, scaleEarly);
    EXPECT_LT(glow->color.a, alphaEarly);
    // This makes about 1.7 s in all, by which time the celebration must have ended and hidden the
    // burst by itself.
    TickSeconds(0.7);
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_FALSE(c->isPlaying());
}

}  // namespace
}  // namespace musictest

namespace musictest {
namespace {

// The jingle joins the band on its beat: whenever the combo comes, the jingle's first sample is
// mixed at the first beat of the set's tempo at or after that moment, to the sample.
TEST_F(CatalogueTest, TheJingleStartsOnTheNextBeatOfTheSetsTempo) {
    set->bpm = 90.0f;  // a beat of 32000 frames at 48 kHz
    const double beat = 60.0 / 90.0 * kRate;
    eng::GameObject* root = world().CreateObject("Celebration");
    eng::GameObject* burst = world().CreateObject("Burst", root);
    auto* jingle = burst->AddComponent<eng::AudioSource>();
    jingle->clip = Tone(880, 0.5f, 3.0, "jingle");
    capy::StageCelebration* c;
    {
        eng::BuildScope scope(world());
        c = root->AddComponent<capy::StageCelebration>();
        c->burst = burst;
        c->jingle = jingle;
    }
    // The burst plays whatever jingle it holds when the active set names none.
    ASSERT_TRUE(set->celebration.empty());
    for (double wait : {0.13, 0.9, 1.71}) {
        SCOPED_TRACE(wait);
        TickSeconds(wait);
        const uint64_t now = audio.transportFrames();
        c->Play();
        const uint64_t start = jingle->transportStart();
        EXPECT_GE(start, now);
        EXPECT_LE(static_cast<double>(start - now), beat);
        const double off = std::fmod(static_cast<double>(start), beat);
        EXPECT_LE(std::min(off, beat - off), 0.5) << "off the beat grid";
        while (audio.transportFrames() <= start + 64) Tick();
        const int n = static_cast<int>(audio.transportFrames() - start) + 32;
        ASSERT_LE(n, 2048);
        std::vector<float> heard(static_cast<size_t>(n));
        jingle->GetOutputData(heard.data(), n, 0);
        const auto first = std::find_if(heard.begin(), heard.end(), [](float v) { return v != 0.0f; });
        // Frame 32 of the window is the start; a sine's first sample is 0, so it is heard from 33.
        EXPECT_NEAR(static_cast<double>(first - heard.begin()), 33.0, 1.0);
        TickSeconds(3.5);  // the burst and the jingle end
    }
}

// The burst holds the active set's jingle: taken when the set becomes active, again when the stage
// switches sets; a set whose jingle does not load keeps the one it had (logged).
TEST_F(CatalogueTest, TheJingleIsTheActiveSets) {
    eng::GameObject* root = world().CreateObject("Celebration");
    eng::GameObject* burst = world().CreateObject("Burst", root);
    auto* jingle = burst->AddComponent<eng::AudioSource>();
    auto* c = root->AddComponent<capy::StageCelebration>();
    c->burst = burst;
    c->jingle = jingle;
    struct Case {
        const char* path;
        const char* heard;  // the clip the burst then holds
    };
    Tick();  // the stage has chosen its set
    const Case cases[] = {
        {"Music/Fair/celebration", "Music/Fair/celebration"},
        {"Music/Lounge/celebration", "Music/Lounge/celebration"},
        {"Music/Nowhere/celebration", "Music/Lounge/celebration"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        auto next = std::make_shared<capy::MusicObjectDataSO>(*set);
        next->celebration = k.path;
        stage->MusicObjectData = next;
        Tick();
        ASSERT_TRUE(jingle->clip);
        EXPECT_EQ(jingle->clip->name, k.heard);
    }
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Warning, "StageCelebration: no jingle at Music/Nowhere/celebration"));
}

}  // namespace
}  // namespace musictest
