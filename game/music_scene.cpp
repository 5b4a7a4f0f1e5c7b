/*
 * Builds the music stage and runs it while it is open. PrepareMusicScene returns loading steps to
 * run beforehand; BuildMusicScene then creates camera, performers, interface, recorder and stage
 * controller, and wires them last. From there the MusicScene component replays a given share code
 * after a short delay, and its Update watches the recorder's counter for a finished take, which
 * becomes a new share code and, if a path was given, a WAV export. Exports go on over later
 * frames: Update polls them and OnDestroy finishes what is left. The set index has to come out the
 * same here as in the stage controller, or the beat clock would run at another set's tempo.
 */
#include "game/music_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/json_util.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/music_stage_ui.h"
#include "game/register_game_scenes.h"
#include "game/share_code_panel.h"
#include "game/ui_builder.h"
#include "music/audio_record_manager.h"
#include "music/audio_recorder.h"
#include "music/beat_manager.h"
#include "music/character.h"
#include "music/character_tip_menu.h"
#include "music/drag_handler.h"
#include "music/mix_tap.h"
#include "music/music_game_manager.h"
#include "music/music_object_data_so.h"
#include "music/music_templates.h"
#include "music/performance_code.h"
#include "music/recording_export.h"
#include "music/recording_render.h"
#include "music/stage_celebration.h"
#include "music/ui_manager.h"
#include "music/wav_file.h"
#include "ui/audio_manager.h"
#include "ui/scene_trigger.h"

namespace capy {

namespace {

constexpr int kStageCanvasOrder = 10;
const glm::vec4 kNight{0.08f, 0.07f, 0.12f, 1.0f};

// Back row first (farther, so higher on the screen and smaller), then the front row. Heights stay
// inside the band a give-back may land in (0 to 1.5), each row in its own half of it.
constexpr int kBackRow = 4;  // the first four spots
// The index ties things together: spot i gets id i of MusicStagePerformerIds, and i < kBackRow
// picks its tip menu's sizes. Moving a spot to the other row means keeping the back row first and
// kBackRow in step.
const glm::vec3 kPerformerSpots[MusicLayout::kPerformers] = {
    {-3.3f, 1.3f, 5.0f}, {-1.1f, 1.3f, 5.0f}, {1.1f, 1.3f, 5.0f}, {3.3f, 1.3f, 5.0f},
    {-2.1f, 0.2f, 0.0f}, {0.0f, 0.2f, 0.0f},  {2.1f, 0.2f, 0.0f},
};

// The camera looks down on the stage from above the front row, so the back row stands clear of the
// front row's tip menus.
const glm::vec3 kCameraAt{0.0f, 6.0f, -8.0f};
// From a height of 6 at z = -8, the middle of the view meets the floor 6 / tan(30°) = 10.4 units
// ahead, at about z = 2.4, between the two rows.
constexpr float kCameraPitch = 30.0f;  // degrees down
constexpr float kBackdropDepth = 30.0f;

// Where a screen point (pixels, y up) lies `depth` units in front of the camera.
glm::vec3 WorldAt(const eng::Camera& cam, float x, float y, float depth) {
    return cam.ScreenToWorldPoint({x, y, depth});
}

// Makes a click handler that holds the reference and looks the target up at each press, so a press
// after the target is gone does nothing.
template <class T>
std::function<void()> Call(eng::Ref<T> target, void (T::*fn)()) {
    return [target, fn] {
        if (T* t = target.get()) (t->*fn)();
    };
}

// The set the stage will choose (the same rule as the stage controller), for the beat clock's tempo.
int ChosenSet(eng::World& w, size_t sets, int codeSet) {
    // A code's set wins over the stored choice; with neither a code nor a key-value store it is
    // set 0.
    const int v = codeSet >= 0 ? codeSet
                  : w.GetSystem<eng::KeyValueStore>()
                      ? eng::Prefs::GetInt(MusicGameManager::kSelectedVersionKey, 0)
                      : 0;
    // Out of range falls back to 0, not to the stored choice: with 3 sets, a code naming set 5
    // plays set 0. With no sets the result is still 0, so callers check for an empty list before
    // indexing.
    return v >= 0 && static_cast<size_t>(v) < sets ? v : 0;
}

}  // namespace

// The position in this list is the performer's index. Share codes are both written and read
// against it, so the two sides must use the same list in the same order.
const std::vector<std::string>& MusicStagePerformerIds() {
    static const std::vector<std::string> ids = {"capy1", "capy2", "capy3", "capy4",
                                                 "capy5", "capy6", "capy7"};
    return ids;
}

// ---- MusicScene ----

MusicScene::MusicScene() : export_(std::make_unique<RecordingExport>()) {}
// Defined here, where RecordingExport and MixTap are complete types, which their unique_ptr
// members need in order to delete them.
MusicScene::~MusicScene() = default;

// Call after the references are set: the handlers copy stage, recorder and sceneTrigger as they
// are now, and an empty one would leave its button dead.
void MusicScene::Wire() {
    auto click = [](const eng::Ref<eng::Button>& b, std::function<void()> fn) {
        if (eng::Button* button = b.get()) button->onClick.AddListener(std::move(fn));
    };
    click(pauseButton, Call(stage, &MusicGameManager::TogglePause));
    click(muteAllButton, Call(stage, &MusicGameManager::MuteAll));
    click(pushAllButton, Call(stage, &MusicGameManager::PushAll));
    click(idleReplayButton, Call(recorder, &AudioRecordManager::StartReplay));
    eng::Ref<SceneTrigger> trigger = sceneTrigger;
    click(backButton, [trigger] {
        if (SceneTrigger* t = trigger.get(); t && !t->loading()) t->GotoTargetScene(kLobbySceneIndex);
    });
}

void MusicScene::Start() {
    // The lobby's music would play over the stage: it rests while the stage is open.
    if (AudioManager* a = AudioManager::Instance()) a->StopBGM();
    // Made before the early return below, so the mix is measured with or without a share code.
    tap_ = std::make_unique<MixTap>(world().GetSystem<eng::AudioSystem>());
    // Returning here leaves replayCodeState_ empty, which the bot takes as leave to play its own
    // script.
    if (options.replayCode.empty()) return;
    const DecodedPerformance code = DecodePerformanceCode(options.replayCode, MusicStagePerformerIds());
    AudioRecordManager* rec = recorder.get();
    if (!code.recording || !rec) {
        replayCodeState_ = "invalid";
        eng::Log::Error("[MusicScene] 分享码无法读取: " +
                        (code.error.empty() ? "没有录音管理器" : code.error));
        return;
    }
    replayCodeState_ = "ok";
    rec->LoadRecording(*code.recording);
    // Encoded afresh from what was decoded, so shareCode_ is the form this code writes for the
    // recording, not the text that was passed in.
    shareCode_ = EncodePerformanceCode(*code.recording, MusicStagePerformerIds());
    // The wait lets the stage controller start first, as both the export and the replay need its
    // chosen set.
    Invoke(
        "StartCodeReplay", [this] { StartCodeReplay(); }, kCodeReplayDelay);
}

void MusicScene::StartCodeReplay() {
    AudioRecordManager* rec = recorder.get();
    if (!rec) return;
    if (!options.exportWav.empty()) Export();  // the stage has chosen its set by now
    rec->StartReplay();
    // Read straight after StartReplay: if the flag is not up by now, there was nothing to play.
    codeReplayStarted_ = rec->isReplaying;
    if (!codeReplayStarted_) codeReplayDone_ = true;  // nothing to play: it is over at once
}

// The parts that need no recorder come first, because a missing one ends the update early. An
// export begun below by OnRecordingFinished gets its first poll in the next frame, since the poll
// has already run in this one.
void MusicScene::Update() {
    if (tap_) tap_->Poll();
    // Does a limited share of the render a frame and yields a result only when an export has
    // ended.
    if (std::optional<RecordingExport::Outcome> done = export_->Poll(kExportFramesPerFrame))
        ApplyExport(*done);
    if (const MusicGameManager* s = stage.get()) {
        // showsPaused_ remembers the picture on the button, so the sprite is looked up and set
        // only when the state changes.
        if (eng::Image* art = pauseArt.get(); art && s->isPaused != showsPaused_) {
            showsPaused_ = s->isPaused;
            art->SetSprite(ui::Art(showsPaused_ ? "Music/UI/btn_play" : "Music/UI/btn_pause"));
        }
        if (eng::Image* art = muteAllArt.get(); art && s->isMute != showsMuted_) {
            showsMuted_ = s->isMute;
            art->SetSprite(ui::Art(showsMuted_ ? "Music/UI/btn_unmute_all" : "Music/UI/btn_mute_all"));
        }
    }
    AudioRecordManager* rec = recorder.get();
    if (!rec) return;
    if (eng::Button* b = idleReplayButton.get()) {
        // The button shows only while the recorder holds events; comparing first avoids switching
        // the object every frame.
        const bool want = !rec->audioEvents.empty();
        if (b->gameObject()->activeSelf() != want) b->gameObject()->SetActive(want);
    }
    // A counter rather than the isRecording flag, so a take that starts and stops between two
    // updates is still noticed. Two takes ending in between give one call, for the later one.
    if (rec->recordingsMade != recordingsSeen_) {
        recordingsSeen_ = rec->recordingsMade;
        OnRecordingFinished();
    }
    // Needs codeReplayStarted_, because isReplaying is also false during the delay before the
    // replay begins.
    if (codeReplayStarted_ && !codeReplayDone_ && !rec->isReplaying) codeReplayDone_ = true;
}

// Exports still under way are completed and applied before the scene goes, so their files and log
// lines are not lost. The lobby music that Start stopped then resumes.
void MusicScene::OnDestroy() {
    for (const RecordingExport::Outcome& o : export_->Finish()) ApplyExport(o);
    if (AudioManager* a = AudioManager::Instance()) a->StartBGM();
}

void MusicScene::OnRecordingFinished() {
    const AudioRecordManager* rec = recorder.get();
    if (!rec) return;
    std::string why;
    // Replaces the previous take's code even on failure: an empty result means this take has none,
    // and the reason is logged.
    shareCode_ = EncodePerformanceCode(rec->TakeRecording(), MusicStagePerformerIds(), &why);
    if (shareCode_.empty())
        eng::Log::Error("[MusicScene] 这段录音没有分享码: " + why);
    else
        eng::Log::Info("[MusicScene] 分享码: " + shareCode_);
    // Does not depend on the code above: a take that cannot be encoded is still exported.
    if (!options.exportWav.empty()) Export();
}

// Gathers what the render needs from the recorder, stage and beat clock, then hands it to export_.
// Problems found here are reported at once; those of the render or the file arrive later through
// ApplyExport.
void MusicScene::Export() {
    const AudioRecordManager* rec = recorder.get();
    const MusicGameManager* s = stage.get();
    // A failed export says so and forgets the one before it: "wav" names the last recording's file.
    auto fail = [this](const std::string& why) {
        eng::Log::Error("[MusicScene] 录音无法导出到 " + options.exportWav + ": " + why);
        wavPath_.clear();
        wavSeconds_ = 0.0;
        exportFailed_ = true;
    };
    if (!rec || !s) return fail("没有舞台");
    if (!s->MusicObjectData) return fail("没有音乐配置");
    RenderSettings settings;
    settings.waitTime = s->waitTime;
    settings.bpm = beat ? beat->bpm : 0.0f;
    // The live replay skips events of performers this stage lacks: the render must not hear them.
    PerformanceRecording take = rec->TakeRecording();
    const std::vector<std::string>& onStage = MusicStagePerformerIds();
    // MuteAll stays whatever its characterId, as it concerns the whole stage. Other events need a
    // known id: one for "capy9" is dropped. Only this copy is trimmed, not the recorder's own
    // events.
    std::erase_if(take.events, [&onStage](const AudioRecordManager::AudioEvent& e) {
        return e.eventType != AudioRecordManager::EventType::MuteAll &&
               std::find(onStage.begin(), onStage.end(), e.characterId) == onStage.end();
    });
    // Made over the next frames: the frame the take ends in is not held up by its render.
    export_->WaitForWrites(options.fixedClock);
    export_->Start(std::move(take), s->MusicObjectData, settings, options.exportWav);
}

// Takes the result of an export from Update or OnDestroy. Success replaces path and length but
// leaves exportFailed_ as it is, so one failure marks the whole run even if a later take is
// written.
void MusicScene::ApplyExport(const RecordingExport::Outcome& o) {
    if (!o.ok) {
        // rendered tells the two failures apart: the sound was made but the file could not be
        // written, or there was nothing to render.
        if (o.rendered) eng::Log::Error("[WAV] 无法写入 " + o.path + ": " + o.error);
        eng::Log::Error("[MusicScene] 录音无法导出到 " + o.path + ": " +
                        (o.rendered ? "文件无法写入" : "没有可渲染的录音"));
        wavPath_.clear();
        wavSeconds_ = 0.0;
        exportFailed_ = true;
        return;
    }
    wavPath_ = o.path;
    wavSeconds_ = o.seconds;
    eng::Log::Info("[MusicScene] 录音已导出到 " + wavPath_);
}

bool MusicScene::exportPending() const {
    return export_->busy();
}

float MusicScene::mixPeak() const {
    // The tap is made in Start, so until then the peak is 0.
    return tap_ ? tap_->peak() : 0.0f;
}

int MusicScene::performersPlaying() const {
    int n = 0;
    for (const eng::Ref<Character>& ref : performers) {
        const Character* c = ref.get();
        const eng::AudioSource* src = c ? c->audioSource.get() : nullptr;
        n += src && src->isPlaying() ? 1 : 0;
    }
    return n;
}

// ---- the builder ----

namespace {

constexpr const char* kSetList = "Music/sets";
constexpr const char* kDiscArt = "Music/UI/disc";
constexpr const char* kDarkBackdrop = "Music/UI/dark_background";

// The set a share code plays on, or -1 (none, or a code that does not read).
int CodeSet(const MusicStageOptions& options) {
    // Decodes the code just for its set number; Start decodes it again for the events. The -1
    // makes ChosenSet use the stored choice.
    if (options.replayCode.empty()) return -1;
    const DecodedPerformance code = DecodePerformanceCode(options.replayCode, MusicStagePerformerIds());
    return code.recording ? code.recording->setIndex : -1;
}

}  // namespace

// Returns the loading as separate steps so that the caller can spread them out. A step keeps
// nothing itself: BuildMusicScene asks for the same paths again and gains from whatever the
// loaders have kept.
std::vector<std::function<void()>> PrepareMusicScene(eng::World& w, const MusicStageOptions& options) {
    RegisterMusicSetLoader();
    std::vector<std::string> paths;
    if (auto list = eng::Resources::Load<eng::JsonAsset>(kSetList))
        eng::json::Read(list->json, "sets", paths, std::string("[MusicScene] ") + kSetList);
    std::vector<std::function<void()>> steps;
    if (!paths.empty()) {
        // The chosen set goes first, in two steps: its data, then its sounds. With three sets and
        // set 1 chosen, the steps are 1 without sounds, 1 with sounds, 0, 2, and then the two
        // pictures.
        const size_t chosen = static_cast<size_t>(ChosenSet(w, paths.size(), CodeSet(options)));
        const std::string first = paths[chosen];
        steps.emplace_back([first] { MusicObjectDataSO::Load(first, ClipLoading::Later); });
        steps.emplace_back([first] { MusicObjectDataSO::Load(first, ClipLoading::Now); });
        // Each step copies its path, because the list is gone once this function returns.
        for (size_t i = 0; i < paths.size(); ++i)
            if (i != chosen)
                steps.emplace_back([p = paths[i]] { MusicObjectDataSO::Load(p, ClipLoading::Later); });
    }
    for (const char* art : {kDiscArt, kDarkBackdrop})
        steps.emplace_back([art] { eng::Resources::Load<eng::Sprite>(art); });
    return steps;
}

void BuildMusicScene(eng::World& w, const MusicStageOptions& options) {
    RegisterMusicTemplates();
    // Set anew at each build, and on only for exactly "1"; the first getenv guards the string
    // against a null pointer.
    SpectrumView::debugView() =
        std::getenv("CAPY_DEBUG_VIEW") && std::string(std::getenv("CAPY_DEBUG_VIEW")) == "1";
    // Without their sounds: the stage controller loads the chosen set's when it starts.
    std::vector<std::shared_ptr<MusicObjectDataSO>> sets =
        MusicObjectDataSO::LoadAll(kSetList, ClipLoading::Later);
    // A share code plays on its own set, without touching the player's stored choice.
    const int codeSet = CodeSet(options);

    // The camera comes first, since backdrop, disc and celebration are placed by screen points
    // through it.
    eng::GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(kCameraAt);
    cam->transform().SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->backgroundColor = kNight;
    const glm::quat facing = cam->transform().rotation();

    // The backdrop faces the camera and fills the screen: 1280 pixels drawn at 100 a unit.
    eng::GameObject* bgObj = w.CreateObject("Background");
    bgObj->transform().SetPositionAndRotation(
        WorldAt(*camera, ui::kFullScreen.x * 0.5f, ui::kFullScreen.y * 0.5f, kBackdropDepth), facing);
    // The height the camera sees at this depth. With a field of view of 60 degrees it is 2 * 30 *
    // tan(30°) = 34.6 units; the 12.8-unit picture is then scaled by 34.6 / 12.8 * 1.02 = 2.76,
    // the extra 2% hiding any gap at the edges.
    const float screenUnits = 2.0f * kBackdropDepth * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    bgObj->transform().SetLocalScale(glm::vec3(screenUnits / 12.8f * 1.02f));
    auto* bg = bgObj->AddComponent<eng::SpriteRenderer>();
    bg->sortingOrder = -10;

    eng::GameObject* disc = w.CreateObject("Disc");
    disc->transform().SetPositionAndRotation(
        WorldAt(*camera, ui::kFullScreen.x * 0.5f, MusicLayout::kDiscY, 10.0f), facing);
    disc->transform().SetLocalScale(glm::vec3(0.62f));
    auto* discArt = disc->AddComponent<eng::SpriteRenderer>();
    discArt->sprite = eng::Resources::Load<eng::Sprite>(kDiscArt);
    discArt->sortingOrder = -1;  // under the performers that sink past it

    auto* scene = w.CreateObject("MusicScene")->AddComponent<MusicScene>();
    // Copied, because Start and later exports read them after this function has returned.
    scene->options = options;
    for (int i = 0; i < MusicLayout::kPerformers; ++i) {
        eng::GameObject* p =
            eng::Instantiate(kCharacterTemplate, kPerformerSpots[i], glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!p) continue;
        // Named by spot, not by place in the performers list, so one that could not be created
        // does not shift the ids of those after it.
        p->name = MusicStagePerformerIds()[static_cast<size_t>(i)];
        auto* c = p->GetComponent<Character>();
        c->characterId = p->name;
        // The true includes inactive children, so a menu that starts hidden is found too.
        if (auto* menu = p->GetComponentInChildren<CharacterTipMenu>(true)) {
            const bool back = i < kBackRow;
            menu->buttonPixels = back ? MusicLayout::kBackTipButton : MusicLayout::kFrontTipButton;
            menu->pitchPixels = back ? MusicLayout::kBackTipPitch : MusicLayout::kFrontTipPitch;
            menu->minCentreY = back ? MusicLayout::kBackTipBandLow : MusicLayout::kFrontTipBandLow;
            menu->maxCentreY = back ? MusicLayout::kBackTipBandHigh : MusicLayout::kFrontTipBandHigh;
        }
        scene->performers.emplace_back(c);
    }
    eng::GameObject* party = eng::Instantiate(
        kCelebrationTemplate, WorldAt(*camera, ui::kFullScreen.x * 0.5f, 700.0f, 9.0f), facing);

    if (!sets.empty()) {
        auto* beat = w.CreateObject("BeatManager")->AddComponent<BeatManager>();
        // One beat lasts a whole phrase: a phrase of 4 seconds gives 60 / 4 = 15 beats a minute.
        // Read here because sets is moved into the stage controller further down.
        beat->bpm = static_cast<float>(
            60.0 / sets[static_cast<size_t>(ChosenSet(w, sets.size(), codeSet))]->PhraseSeconds());
        scene->beat = beat;
    }
    w.CreateObject("AudioRecorder")->AddComponent<AudioRecorder>();

    // ---- the interface ----
    eng::GameObject* canvas = w.CreateObject("MusicUI");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>()->SetSortingOrder(kStageCanvasOrder);
    auto* trigger = canvas->AddComponent<SceneTrigger>();
    scene->sceneTrigger = trigger;
    const music_ui::TopButtons top = music_ui::BuildTopButtons(w, canvas);
    scene->backButton = top.back;
    scene->pauseButton = top.pause;
    // The picture sits on the button's own object; Update swaps its sprite when the pause state
    // changes.
    scene->pauseArt = top.pause->GetComponent<eng::Image>();
    scene->muteAllButton = top.muteAll;
    scene->muteAllArt = top.muteAll->GetComponent<eng::Image>();
    scene->pushAllButton = top.pushAll;
    const music_ui::Tray tray = music_ui::BuildTray(w, canvas, kPerformerTag);
    for (DragHandler* d : tray.items) scene->items.emplace_back(d);

    // Made before the panels, which are given it by reference.
    auto* recorder = w.CreateObject("AudioRecordManager")->AddComponent<AudioRecordManager>();
    scene->recorder = recorder;
    scene->idleReplayButton = music_ui::BuildRecorderPanels(w, canvas, *recorder);
    ShareCodePanel* share = BuildSharePanel(w, canvas, *scene, *recorder);
    // Plays a code by opening this same scene again. The hook and the trigger are checked before
    // the code is handed over, so a code is not left behind when the scene cannot be reloaded. The
    // lambda owns a copy of the options, as it outlives this call.
    share->playCode = [opts = options, trigger = eng::Ref<SceneTrigger>(trigger)](const std::string& code) {
        SceneTrigger* t = trigger.get();
        if (!opts.replayOnNextOpen || !t || t->loading()) return;
        opts.replayOnNextOpen(code);
        t->GotoTargetScene(kMusicSceneIndex);
    };

    // Lists the pictures that change with the music set by name; an entry carries either an
    // interface image or, for the backdrop, a sprite renderer.
    auto* skins = canvas->AddComponent<UIManager>();
    skins->uiElements = {
        {nullptr, "background", bg}, {tray.picture, "tray", nullptr}, {top.banner, "banner", nullptr}};

    // Last, so it finds every performer and item at its creation.
    auto* stage = w.CreateObject("MusicGameManager")->AddComponent<MusicGameManager>();
    stage->MusicObjectDatas = std::move(sets);
    // At -1 there is no override, and the player's stored choice counts.
    stage->setOverride = codeSet;
    stage->rotateTf = disc;
    stage->background = bg;
    stage->darkBg = eng::Resources::Load<eng::Sprite>(kDarkBackdrop);
    if (party) stage->celebration = party->GetComponent<StageCelebration>();
    scene->stage = stage;
    // Has to follow the line above: wired earlier, the pause, mute and push buttons would hold an
    // empty stage reference.
    scene->Wire();
}

}  // namespace capy
