#pragma once
// The music suites' world: a null-device audio system at 48 kHz (the mixer runs with the clock), a
// stage controller holding a small set made in code, performers built as the stage builds them, and
// a recorder that keeps every report.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "music/character.h"
#include "music/drag_handler.h"
#include "music/music_game_manager.h"
#include "music/music_object_data_so.h"
#include "music/performance_recorder.h"
#include "music/stage_clock.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/test_world.h"

namespace musictest {

using EventType = capy::PerformanceRecorder::EventType;

struct Report {
    std::string characterId, musicBoxId;
    EventType type;
    int clipIndex = -2;  // RecordClipStarted only; -2 for RecordEvent
    friend bool operator==(const Report&, const Report&) = default;
};

// Keeps every report, recording or not.
class TestRecorder : public eng::Component, public capy::PerformanceRecorder {
  public:
    std::vector<Report> reports;
    std::vector<double> times;  // game time of each report
    bool recording = true;

    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this, this); }
    void RecordEvent(const std::string& c, const std::string& m, EventType t) override {
        reports.push_back({c, m, t});
        times.push_back(world().time().time);
    }
    void RecordClipStarted(const std::string& c, const std::string& m, int index) override {
        reports.push_back({c, m, EventType::PlaceMusicBox, index});
        times.push_back(world().time().time);
    }
    bool IsRecordingOrReplaying() const override { return recording; }
};

// `prefix` followed by `n` ("P3"), as names of performers and objects. Appended to one string: GCC 12
// at -O3 reports a false -Wrestrict overlap in "literal" + std::string temporaries.
inline std::string Numbered(const char* prefix, long long n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// The ids of the test set.
inline constexpr const char* kHigh = "1";       // a loud 18 kHz tone: the high band hears it
inline constexpr const char* kSilent = "2";     // silence
inline constexpr const char* kAuto = "3";       // threshold -1, the same loud tone
inline constexpr const char* kNoClips = "4";    // no clips at all
inline constexpr const char* kLow = "5";        // a 1 kHz tone: nothing in the high band
inline constexpr const char* kTwoClips = "6";   // two high tones
inline constexpr float kSetThreshold = 0.002f;  // the listening entries' threshold

class MusicWorld : public capytest::TestWorld {
  protected:
    static constexpr int kRate = 48000;

    MusicWorld();

    // A performer as the stage builds it: animator, body sprite, audio source, Character, and the tip
    // menu as its first child. Creation runs at once; Init 0.2 s after the next frame.
    capy::Character* Performer(const std::string& name, const std::string& id = "0",
                               glm::vec3 position = glm::vec3(0.0f), float sensitivity = 1.0f);
    capy::DragHandler* Item(const std::string& id, bool selected = true);
    TestRecorder* Recorder();

    // A clip of `seconds` at the mixer's rate: a sine of `hz` at `amplitude` (0 amplitude: silence).
    static std::shared_ptr<eng::AudioClip> Tone(double hz, float amplitude, double seconds = 1.0,
                                                const std::string& name = "tone");
    // Runs frames until game time reaches `seconds` (from its current value).
    void RunUntil(double seconds);
    // Runs frames until the stage's next bar line on the transport (where waiting loops start) has
    // passed by a few blocks.
    void RunPastNextBar();
    // The performer's newest `n` frames of output, summed in absolute value (0 = silent).
    static double Loudness(const capy::Character& c, int n = 512);
    double MixLoudness(int n = 512) const;

    const capy::MusicObjectData& Entry(const std::string& id) const { return *set->GetMusicObjectData(id); }

    eng::AudioSystem& audio;
    std::shared_ptr<capy::MusicObjectDataSO> set;
    capy::MusicGameManager* stage = nullptr;
};

}  // namespace musictest
