#pragma once
// The music stage (scene 2): seven capybara performers on a stage over the chosen set's backdrop, a
// tray of the set's draggable music items at the bottom (two locked until a video opens them), a
// spinning record, and the buttons: back to the lobby, pause, mute all, give back all, and the
// recorder's record / stop / replay / stop replay / return / restart. Each performer's tip menu
// offers mute, solo and give back.
//
// MusicScene is the scene's own controller: it silences the lobby music while the stage is open,
// keeps the buttons' pictures in step with the stage, meters the mix, makes the share code of each
// finished recording, renders it to a WAV file with --export-wav, and plays a --replay-code.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "music/recording_export.h"

namespace eng {
class Button;
class Image;
class World;
}  // namespace eng

namespace capy {

class AudioRecordManager;
class BeatManager;
class Character;
class DragHandler;
class MixTap;
class MusicGameManager;
class SceneTrigger;

// Designer values of the stage; screen points are logical pixels, origin bottom-left, y up.
struct MusicLayout {
    static constexpr int kPerformers = 7;
    static constexpr float kTopBarY = 1225.0f;
    static constexpr float kSecondRowY = 1110.0f;
    static constexpr float kPanelY = 1110.0f;  // count-in, result and replay panels, between the buttons
    static constexpr float kDiscY = 322.0f;    // the spinning record, on the floor before the front row
    static constexpr float kTrayHeight = 264.0f;
    static constexpr float kShareStripY = 1010.0f;  // the share code under the recorder's row
    static constexpr float kPasteX = 285.0f;        // the paste button, in the second row while idle
    // Tip menus: three buttons of a row's size, their row's centre kept inside its band of heights
    // (whatever height give-backs have left a performer at), so the rows' menus never meet and four
    // back-row menus fit side by side.
    static constexpr float kBackTipButton = 54.0f, kBackTipPitch = 56.0f;
    static constexpr float kBackTipBandLow = 850.0f, kBackTipBandHigh = 942.0f;
    static constexpr float kFrontTipButton = 64.0f, kFrontTipPitch = 70.0f;
    static constexpr float kFrontTipBandLow = 640.0f, kFrontTipBandHigh = 784.0f;
};

struct MusicStageOptions {
    std::string exportWav;   // --export-wav: every finished recording is rendered to this file
    std::string replayCode;  // --replay-code: replayed once the stage has settled
    // Holds a pasted code for the next opening of the stage (which then plays it as a --replay-code);
    // without it a pasted code plays nowhere.
    std::function<void(const std::string& code)> replayOnNextOpen;
    // A run on the fixed clock (headless): an export's file is written within the frame its render
    // ends, so how many frames the run takes never depends on the disk.
    bool fixedClock = false;
};

// The characterIds of the stage's performers, in order (what share codes count by).
const std::vector<std::string>& MusicStagePerformerIds();

class MusicScene : public eng::Component {
  public:
    static constexpr float kCodeReplayDelay = 0.5f;  // seconds after the stage opens
    // Offline frames of an export's render made in each frame of the stage (about 2 ms in a release
    // build): a 20 s take is rendered over about a second.
    static constexpr int kExportFramesPerFrame = 20;

    // ---- wired by the builder ----
    eng::Ref<MusicGameManager> stage;
    eng::Ref<AudioRecordManager> recorder;
    eng::Ref<BeatManager> beat;
    eng::Ref<SceneTrigger> sceneTrigger;
    eng::Ref<eng::Button> backButton, pauseButton, muteAllButton, pushAllButton, idleReplayButton;
    eng::Ref<eng::Image> pauseArt, muteAllArt;
    std::vector<eng::Ref<Character>> performers;
    std::vector<eng::Ref<DragHandler>> items;
    MusicStageOptions options;

    MusicScene();
    ~MusicScene() override;

    // Hooks the stage's own buttons up. Called once by the builder.
    void Wire();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The largest sample the mixer has put out since the stage opened, 0..1.
    float mixPeak() const;
    // Performers whose sound is playing now.
    int performersPlaying() const;
    // The share code of the last recording (or of the --replay-code played), empty before one.
    const std::string& shareCode() const { return shareCode_; }
    // "ok" or "invalid" once a --replay-code was read; empty without one.
    const std::string& replayCodeState() const { return replayCodeState_; }
    // True once the --replay-code's replay has run to its end.
    bool codeReplayDone() const { return codeReplayDone_; }
    // The last export: its file (empty before one, or when the last one failed) and its length in
    // seconds.
    const std::string& wavPath() const { return wavPath_; }
    double wavSeconds() const { return wavSeconds_; }
    // True once an export of this stage could not be made or written (it stays true).
    bool exportFailed() const { return exportFailed_; }
    // True while an export is being rendered or written (wavPath() still names the one before).
    bool exportPending() const;

  private:
    void OnRecordingFinished();
    void Export();
    void ApplyExport(const RecordingExport::Outcome& outcome);
    void StartCodeReplay();

    std::unique_ptr<MixTap> tap_;
    bool showsPaused_ = false;  // the pause button shows "resume"
    bool showsMuted_ = false;   // the mute-all button shows "unmute all"
    int recordingsSeen_ = 0;
    std::string shareCode_;
    std::string replayCodeState_;
    bool codeReplayStarted_ = false;
    bool codeReplayDone_ = false;
    std::string wavPath_;
    double wavSeconds_ = 0.0;
    bool exportFailed_ = false;
    std::unique_ptr<RecordingExport> export_;
};

// Builds scene 2 into `world` with the run's options.
void BuildMusicScene(eng::World& world, const MusicStageOptions& options);
// What a switch to the stage prepares while the old scene still shows, one load a step: the set the
// stage will choose (its pictures, which then decode in the background, and its sounds), the other
// sets without their sounds, and the stage's own pictures. The build then finds them loaded.
std::vector<std::function<void()>> PrepareMusicScene(eng::World& world, const MusicStageOptions& options);

}  // namespace capy
