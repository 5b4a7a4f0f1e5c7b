// The music stage (scene 2) in a headless host: the bot's run through the pointer path with its
// report and export, the share code of that run played back by another run, a bad code, and the
// stage's own parts (the set's skins, the lobby music resting, locked items, the back button).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/lobby_scene.h"
#include "game/music_scene.h"
#include "game/register_game_scenes.h"
#include "game/ui_builder.h"
#include "host/game_hooks.h"
#include "host/headless_runner.h"
#include "music/audio_record_manager.h"
#include "music/beat_manager.h"
#include "music/character.h"
#include "music/drag_handler.h"
#include "music/music_game_manager.h"
#include "music/music_object_data_so.h"
#include "music/performance_code.h"
#include "music/recording_render.h"
#include "music/wav_file.h"
#include "progress/data_manager.h"
#include "tests/game/game_fixture.h"
#include "tooling/autoplay_bot.h"
#include "tooling/installed_game_hooks.h"
#include "ui/audio_manager.h"

namespace gametest {
namespace {

capy::AppOptions StageOptions(bool autoplay, int frames = 3600) {
    capy::AppOptions o;
    o.headless = true;
    o.autoplay = autoplay;
    o.seed = 5;
    o.frames = frames;
    o.noRender = true;
    o.scene = capy::kMusicSceneIndex;
    return o;
}

// The 16-bit samples of a WAV file written by the export (after its 44-byte header), and its rate.
std::vector<int16_t> WavSamples(const std::string& file, uint32_t* rate = nullptr) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 44) return {};
    if (rate) std::memcpy(rate, bytes.data() + 24, 4);
    std::vector<int16_t> s((bytes.size() - 44) / 2);
    std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return s;
}

class MusicSceneTest : public GameTest {
  protected:
    void Open(const capy::AppOptions& o) {
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, capy::InstalledGameHooks());
        ctx_ = std::make_unique<capy::AutoplayContext>(&host_->ui(), host_->options());
        Tick(2);
        scene = world().FindObjectOfType<capy::MusicScene>();
    }
    eng::World& world() { return host_->world(); }
    void Tick(int frames = 1) { world().TickFrames(frames); }
    // Frames until the export under way is written.
    void FinishExport() {
        for (int i = 0; i < 20000 && scene->exportPending(); ++i) Tick();
        ASSERT_FALSE(scene->exportPending());
    }
    void Press(const eng::GameObject& o) {
        ctx_->Tap(capy::AutoplayBot::ScreenCentre(o));
        Tick();
    }
    // A game opened in the lobby, its first frames run: the lobby (nullptr if it is not there).
    const capy::LobbyScene* OpenInTheLobby() {
        capy::AppOptions o = StageOptions(false);
        o.scene = capy::kLobbySceneIndex;
        Open(o);
        const capy::LobbyScene* lobby = world().FindObjectOfType<capy::LobbyScene>();
        Tick(10);
        return lobby;
    }
    // Back to the lobby and into the stage again through its first music button; `settle` frames
    // run once the stage is there, and `scene` is the new one.
    void ReenterThroughTheLobby(int settle) {
        PressAndWaitFor(*scene->backButton->gameObject(), capy::kLobbySceneIndex);
        Tick(10);
        const capy::LobbyScene* lobby = world().FindObjectOfType<capy::LobbyScene>();
        ASSERT_NE(lobby, nullptr);
        PressAndWaitFor(*lobby->musicButtons[0]->gameObject(), capy::kMusicSceneIndex);
        Tick(settle);
        scene = world().FindObjectOfType<capy::MusicScene>();
        ASSERT_NE(scene, nullptr);
    }
    // Presses `o`, then lets frames run until the scene `index` is the active one (at most 300).
    void PressAndWaitFor(const eng::GameObject& o, int index) {
        Press(o);
        for (int i = 0; i < 300 && world().activeSceneIndex() != index; ++i) Tick();
    }

    std::unique_ptr<capy::GameHost> host_;
    std::unique_ptr<capy::AutoplayContext> ctx_;
    capy::MusicScene* scene = nullptr;
};

TEST_F(MusicSceneTest, TheBotRecordsReplaysAndExportsThroughThePointerPath) {
    capy::AppOptions o = StageOptions(true);
    o.exportWav = TempPath("take.wav");
    const nlohmann::ordered_json r = capy::RunHeadless(o, capy::InstalledGameHooks()).summary;
    ASSERT_EQ(r["result"], "done") << r.dump();
    EXPECT_EQ(r["scene"], capy::kMusicSceneIndex);
    EXPECT_EQ(r["tickets"], 10) << "the saved balance of a new player, as every scene reports it";
    EXPECT_LT(r["frames"].get<int>(), 3600);
    EXPECT_EQ(r["performers_playing"], 5);  // the encore
    // Four drops, a mute, the solo (with the mute it brings) and its end, a give-back.
    EXPECT_GE(r["events_recorded"].get<int>(), 9) << r.dump();
    EXPECT_EQ(r["events_replayed"], r["events_recorded"]);
    EXPECT_GT(r["mix_peak"].get<double>(), 0.05);
    EXPECT_LE(r["mix_peak"].get<double>(), 1.0);
    EXPECT_NEAR(r["record_seconds"].get<double>(), 10.3, 0.1);
    ASSERT_TRUE(r["share_code"].is_string());
    EXPECT_EQ(r["share_code"].get<std::string>().rfind("CAPY-", 0), 0u);
    EXPECT_EQ(r["wav"], o.exportWav);
    EXPECT_NEAR(r["wav_seconds"].get<double>(), r["record_seconds"].get<double>(), 0.01);
    uint32_t rate = 0;
    const std::vector<int16_t> take = WavSamples(o.exportWav, &rate);
    EXPECT_EQ(rate, 44100u);
    EXPECT_NEAR(static_cast<double>(take.size()) / 2 / 44100, r["wav_seconds"].get<double>(), 0.01);
    EXPECT_GT(*std::max_element(take.begin(), take.end()), 1000) << "it holds sound";

    // Another run plays the code back: the same take, rendered the same.
    capy::AppOptions again = StageOptions(false);
    again.replayCode = r["share_code"];
    again.exportWav = TempPath("again.wav");
    again.scene.reset();  // a code opens the stage by itself
    const nlohmann::ordered_json s = capy::RunHeadless(again, capy::InstalledGameHooks()).summary;
    ASSERT_EQ(s["result"], "done") << s.dump();
    EXPECT_EQ(s["scene"], capy::kMusicSceneIndex);
    EXPECT_EQ(s["replay_code"], "ok");
    EXPECT_EQ(s["events_replayed"], r["events_recorded"]);
    EXPECT_EQ(s["events_recorded"], 0) << "this run recorded nothing";
    EXPECT_EQ(s["share_code"], r["share_code"]);
    const std::vector<int16_t> shared = WavSamples(again.exportWav);
    ASSERT_LE(take.size() - shared.size(), 2u * 44u) << "the length is kept to the millisecond";
    EXPECT_TRUE(std::equal(shared.begin(), shared.end(), take.begin()));
}

// The stage's summary carries the player's saved level, as the other scenes' summaries do.
TEST_F(MusicSceneTest, TheSummaryReportsTheSavedLevel) {
    capy::AppOptions o = StageOptions(false, 30);
    o.store = TempPath("prefs.db");
    Open(o);
    ASSERT_NE(capy::DataManager::Instance(), nullptr);
    capy::DataManager::Instance()->SetCurrentLevel(2);
    ASSERT_TRUE(host_->Shutdown());
    host_.reset();

    const nlohmann::ordered_json r = capy::RunHeadless(o, capy::InstalledGameHooks()).summary;
    EXPECT_EQ(r["scene"], capy::kMusicSceneIndex);
    EXPECT_EQ(r["level"], 2) << r.dump();
}

// A take in which nothing happened still exports: its replay is silence of its length.
TEST_F(MusicSceneTest, AnEmptyTakeExportsAsSilenceOfItsLength) {
    capy::AppOptions o = StageOptions(false, 600);
    o.exportWav = TempPath("quiet.wav");
    Open(o);
    ASSERT_NE(scene, nullptr);
    scene->recorder->StartRecordProcess();
    world().TickSeconds(scene->recorder->prepareTime + 1.5);
    scene->recorder->StopRecording();
    Tick(2);
    FinishExport();
    ASSERT_TRUE(scene->recorder->audioEvents.empty());
    EXPECT_EQ(scene->wavPath(), o.exportWav);
    EXPECT_FALSE(scene->exportFailed());
    const std::vector<int16_t> quiet = WavSamples(o.exportWav);
    EXPECT_NEAR(static_cast<double>(quiet.size()) / 2 / 44100, scene->recorder->totalRecordTime, 0.001);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t v) { return v == 0; }));
}

TEST_F(MusicSceneTest, ABadCodeOpensTheStageAndSaysWhy) {
    capy::AppOptions o = StageOptions(false, 60);
    o.replayCode = "CAPY-notacode";
    eng::LogCapture log;
    const nlohmann::ordered_json r = capy::RunHeadless(o, capy::InstalledGameHooks()).summary;
    EXPECT_EQ(r["result"], "running");
    EXPECT_EQ(r["replay_code"], "invalid");
    EXPECT_EQ(r["events_replayed"], 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[MusicScene] 分享码无法读取: "));
}

// The clip paths of every set the stage lists, in its order, as the set files name them.
std::vector<std::vector<std::string>> SetClipPaths() {
    std::vector<std::vector<std::string>> out;
    auto list = eng::Resources::Load<eng::JsonAsset>("Music/sets");
    if (!list) return out;
    for (const auto& setPath : list->json["sets"]) {
        out.emplace_back();
        auto set = eng::Resources::Load<eng::JsonAsset>(setPath.get<std::string>());
        if (!set) continue;
        for (const auto& e : set->json["musicObjectDataList"])
            for (const auto& c : e["audioClips"]) out.back().push_back(c.get<std::string>());
    }
    return out;
}

// How many of `paths` the resources cache holds as clips.
int LoadedClips(const std::vector<std::string>& paths) {
    return static_cast<int>(std::count_if(paths.begin(), paths.end(), [](const std::string& p) {
        return eng::Resources::IsLoaded<eng::AudioClip>(p);
    }));
}

TEST_F(MusicSceneTest, OnlyTheChosenSetsSoundsAreLoadedAndASetChangeSwapsThem) {
    capy::PerformanceRecording rec;
    rec.setIndex = 2;
    rec.totalRecordTime = 1.0f;
    capy::AppOptions o = StageOptions(false);
    o.scene.reset();
    o.replayCode = capy::EncodePerformanceCode(rec, capy::MusicStagePerformerIds());
    Open(o);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->stage->selectedVersion, 2);
    const std::vector<std::vector<std::string>> sets = SetClipPaths();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(LoadedClips(sets[2]), static_cast<int>(sets[2].size()));
    EXPECT_EQ(LoadedClips(sets[0]), 0);
    EXPECT_EQ(LoadedClips(sets[1]), 0);

    ASSERT_NO_FATAL_FAILURE(ReenterThroughTheLobby(2));
    ASSERT_EQ(scene->stage->selectedVersion, 0);
    EXPECT_EQ(LoadedClips(sets[0]), static_cast<int>(sets[0].size()));
    EXPECT_EQ(LoadedClips(sets[2]), 0) << "the set left behind gives its sounds back";
    for (const auto& e : scene->stage->MusicObjectData->musicObjectDataList)
        for (const auto& c : e.audioClips) EXPECT_TRUE(c && !c->samples().empty()) << e.id;
}

TEST_F(MusicSceneTest, ACodePlaysOnItsOwnSetAndOnlyOnce) {
    capy::PerformanceRecording rec;
    rec.setIndex = 2;
    rec.totalRecordTime = 4.0f;
    rec.events = {{0.6f, "capy5", "1", capy::PerformanceRecorder::EventType::PlaceMusicBox, 0}};
    capy::AppOptions o = StageOptions(false);
    o.scene.reset();
    o.replayCode = capy::EncodePerformanceCode(rec, capy::MusicStagePerformerIds());
    Open(o);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->stage->selectedVersion, 2);
    world().TickSeconds(capy::MusicScene::kCodeReplayDelay + 0.6 + 2.2);
    const capy::Character* player = scene->performers[4].get();
    EXPECT_EQ(player->id, "1");
    EXPECT_TRUE(player->audioSource->isPlaying());
    EXPECT_EQ(player->audioSource->clip,
              scene->stage->MusicObjectData->GetMusicObjectData("1")->audioClips[0]);
    world().TickSeconds(1.5);
    EXPECT_TRUE(scene->codeReplayDone());
    EXPECT_FALSE(host_->store().HasKey("SelectedVersion")) << "the player's own choice is left alone";

    ASSERT_NO_FATAL_FAILURE(ReenterThroughTheLobby(60));
    EXPECT_EQ(scene->replayCodeState(), "");
    EXPECT_FALSE(scene->recorder->isReplaying);
    EXPECT_EQ(scene->stage->selectedVersion, 0);
}

// The WAV of a code is what its replay on this stage plays: a performer the stage lacks is skipped
// by both, and the stage's own performer is heard in both.
TEST_F(MusicSceneTest, TheWavOfACodeSkipsPerformersTheStageLacks) {
    capy::PerformanceRecording rec;
    rec.totalRecordTime = 6.0f;  // the loop starts on the first bar line after its 2 s wait
    rec.events = {{0.6f, "guest", "1", capy::PerformanceRecorder::EventType::PlaceMusicBox, 0}};
    capy::AppOptions o = StageOptions(false, 300);
    o.scene.reset();
    o.replayCode = capy::EncodePerformanceCode(rec, capy::MusicStagePerformerIds());
    o.exportWav = TempPath("guest.wav");
    Open(o);
    world().TickSeconds(capy::MusicScene::kCodeReplayDelay + 0.2);
    FinishExport();
    ASSERT_EQ(scene->wavPath(), o.exportWav);
    const std::vector<int16_t> guest = WavSamples(o.exportWav);
    ASSERT_FALSE(guest.empty());
    EXPECT_TRUE(std::all_of(guest.begin(), guest.end(), [](int16_t v) { return v == 0; }))
        << "the live replay finds no \"guest\" and plays nothing";

    host_.reset();
    rec.events.push_back({0.6f, "capy2", "1", capy::PerformanceRecorder::EventType::PlaceMusicBox, 0});
    o.replayCode = capy::EncodePerformanceCode(rec, capy::MusicStagePerformerIds());
    o.exportWav = TempPath("host.wav");
    Open(o);
    world().TickSeconds(capy::MusicScene::kCodeReplayDelay + 0.2);
    FinishExport();
    const std::vector<int16_t> host = WavSamples(o.exportWav);
    EXPECT_GT(*std::max_element(host.begin(), host.end()), 1000);
}

// The frame that starts an export is not held up by it: the take is rendered over later frames
// (while the stage plays on, with its own stage controller in the game's world) and written off the
// main thread; the file is the sound the one-call offline render makes of it.
TEST_F(MusicSceneTest, TheExportIsMadeOverLaterFramesAndIsTheOfflineRender) {
    capy::PerformanceRecording rec;
    rec.totalRecordTime = 6.0f;
    rec.events = {{0.6f, "capy2", "1", capy::PerformanceRecorder::EventType::PlaceMusicBox, 0},
                  {1.4f, "capy3", "2", capy::PerformanceRecorder::EventType::PlaceMusicBox, 0}};
    capy::AppOptions o = StageOptions(false, 300);
    o.scene.reset();
    o.replayCode = capy::EncodePerformanceCode(rec, capy::MusicStagePerformerIds());
    o.exportWav = TempPath("later.wav");
    Open(o);
    for (int i = 0; i < 120 && !scene->exportPending(); ++i) Tick();
    ASSERT_TRUE(scene->exportPending()) << "the code's replay starts its export";
    EXPECT_TRUE(scene->wavPath().empty());
    EXPECT_FALSE(std::filesystem::exists(o.exportWav))
        << "nothing of it was made in the frame that started it";
    EXPECT_TRUE(scene->recorder->isReplaying) << "the stage plays on meanwhile";

    FinishExport();
    ASSERT_EQ(scene->wavPath(), o.exportWav);
    EXPECT_FALSE(scene->exportFailed());
    capy::RenderSettings settings;
    settings.waitTime = scene->stage->waitTime;
    settings.bpm = scene->beat ? scene->beat->bpm : 0.0f;
    const capy::RenderedAudio offline = capy::RenderRecording(rec, scene->stage->MusicObjectData, settings);
    const std::vector<uint8_t> want =
        capy::EncodeWav16(offline.samples, offline.sampleRate, offline.channels);
    std::ifstream in(o.exportWav, std::ios::binary);
    const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GT(offline.samples.size(), 44100u * 5);
    EXPECT_TRUE(got == want) << "written " << got.size() << " bytes, the offline render " << want.size();
}

// While the lobby still shows, the switch reads the stage's sets ahead, a piece a frame: by the
// frame that builds the stage, the chosen set with its sounds and the other sets are loaded, and
// no frame of the switch read them all.
TEST_F(MusicSceneTest, TheSwitchToTheStageLoadsItsSetsAheadOverSeveralFrames) {
    const capy::LobbyScene* lobby = OpenInTheLobby();
    ASSERT_NE(lobby, nullptr);
    eng::Resources::UnloadAll();  // what earlier runs of this process left cached
    ASSERT_FALSE(eng::Resources::IsLoaded<capy::MusicObjectDataSO>("Music/lounge"));
    Press(*lobby->musicButtons[1]->gameObject());
    std::vector<size_t> added;  // cache entries each lobby frame of the switch added
    for (int i = 0; i < 300; ++i) {
        const size_t before = eng::Resources::cachedCount();
        if (eng::Resources::IsLoaded<eng::Sprite>("Music/UI/dark_background")) break;  // the last piece
        Tick();
        if (world().activeSceneIndex() == capy::kMusicSceneIndex) break;
        added.push_back(eng::Resources::cachedCount() - before);
    }
    ASSERT_EQ(world().activeSceneIndex(), capy::kLobbySceneIndex) << "built before its sets were read";
    auto set = eng::Resources::Load<capy::MusicObjectDataSO>("Music/lounge");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->clipsLoaded());
    EXPECT_NE(set->GetUISprite("background"), nullptr);
    EXPECT_TRUE(eng::Resources::IsLoaded<capy::MusicObjectDataSO>("Music/pond"));
    EXPECT_TRUE(eng::Resources::IsLoaded<capy::MusicObjectDataSO>("Music/fair"));
    const size_t total = std::accumulate(added.begin(), added.end(), size_t{0});
    const size_t most = added.empty() ? 0 : *std::max_element(added.begin(), added.end());
    EXPECT_GE(std::count_if(added.begin(), added.end(), [](size_t n) { return n > 0; }), 5);
    EXPECT_LT(most * 2, total) << "one frame read most of the stage";

    for (int i = 0; i < 300 && world().activeSceneIndex() != capy::kMusicSceneIndex; ++i) Tick();
    Tick(2);
    scene = world().FindObjectOfType<capy::MusicScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->stage->MusicObjectData, set) << "the stage plays the set read ahead";
}

TEST_F(MusicSceneTest, TheLobbysSecondSetButtonOpensTheStageInThatSet) {
    const capy::LobbyScene* lobby = OpenInTheLobby();
    ASSERT_NE(lobby, nullptr);
    PressAndWaitFor(*lobby->musicButtons[1]->gameObject(), capy::kMusicSceneIndex);
    ASSERT_EQ(world().activeSceneIndex(), capy::kMusicSceneIndex);
    Tick(2);
    scene = world().FindObjectOfType<capy::MusicScene>();
    ASSERT_NE(scene, nullptr);
    const capy::MusicGameManager* stage = scene->stage.get();
    ASSERT_TRUE(stage && stage->MusicObjectData);
    EXPECT_EQ(stage->selectedVersion, 1);
    EXPECT_EQ(stage->background->sprite, stage->MusicObjectData->GetUISprite("background"));
    EXPECT_FLOAT_EQ(scene->beat->bpm, static_cast<float>(60.0 / stage->MusicObjectData->PhraseSeconds()));
    EXPECT_EQ(scene->performers.size(), 7u);
    EXPECT_EQ(scene->items.size(), 10u);
    for (const auto& ref : scene->items) {
        const capy::DragHandler* d = ref.get();
        EXPECT_EQ(d->image->sprite(), stage->MusicObjectData->GetMusicObjectData(d->id)->icon_normal)
            << d->id;
        EXPECT_EQ(d->lockObj->activeSelf(), d->id == "6" || d->id == "9") << d->id;
    }
    const capy::AudioManager* music = capy::AudioManager::Instance();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->bgmSource->enabled());

    // A press on a locked item offers a video; the desktop's video pays in 1.5 s and unlocks it, and
    // its toast takes presses till it is gone.
    capy::DragHandler* bell = nullptr;
    for (const auto& ref : scene->items)
        if (ref->id == "9") bell = ref.get();
    Press(*bell->gameObject());
    world().TickSeconds(2.5);
    EXPECT_FALSE(bell->isLock);
    EXPECT_FALSE(bell->lockObj->activeSelf());

    // Pause shows the resume picture; back goes to the lobby, whose music plays again.
    Press(*scene->pauseButton->gameObject());
    EXPECT_TRUE(stage->isPaused);
    EXPECT_EQ(scene->pauseArt->sprite(), capy::ui::Art("Music/UI/btn_play"));
    Press(*scene->pauseButton->gameObject());
    PressAndWaitFor(*scene->backButton->gameObject(), capy::kLobbySceneIndex);
    EXPECT_EQ(world().activeSceneIndex(), capy::kLobbySceneIndex);
    Tick(2);
    EXPECT_TRUE(music->bgmSource->enabled());
    EXPECT_TRUE(music->bgmSource->isPlaying());
}

}  // namespace
}  // namespace gametest
