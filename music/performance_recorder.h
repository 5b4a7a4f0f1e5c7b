#pragma once
// PerformanceRecorder: what the performers report to. The stage's recorder implements it and
// registers itself; with none registered nothing is reported. Performers always report; whether a
// report is kept (only while recording) is the recorder's decision.
//
//   class AudioRecordManager : public eng::Component, public capy::PerformanceRecorder { ... };
//   void AudioRecordManager::Awake() { PerformanceRecorder::Register(this, this); }
#include <string>
#include <string_view>

#include "engine/core/ref.h"

namespace eng {
class Component;
}

namespace capy {

class PerformanceRecorder {
  public:
    // What happened to a performer; the values are the recording's.
    enum class EventType {
        PlaceMusicBox = 0,   // received a music object (also PlayAudioClip when asked to report)
        RemoveMusicBox = 1,  // was emptied (also StopAudio)
        Mute = 2,            // an audible performer was muted
        UnMute = 3,          // a muted performer was unmuted
        MuteOthers = 4,      // the mute-the-others control was pressed
        // The stage's mute all was pressed (after the performers' own reports of that press);
        // characterId is empty, musicBoxId "1" when it turned mute all on, "0" when off.
        MuteAll = 5,
    };

    virtual ~PerformanceRecorder() = default;

    // `characterId` is the performer's, `musicBoxId` the object concerned (placed, removed, or held
    // while muting).
    virtual void RecordEvent(const std::string& characterId, const std::string& musicBoxId,
                             EventType eventType) = 0;
    // The start-up of a placement reported earlier started clip `clipIndex` of the object's clips,
    // `waitTime` seconds after the drop. A recorder gives that placement this clip, so a replay
    // starts the clip the player heard.
    virtual void RecordClipStarted(const std::string& characterId, const std::string& musicBoxId,
                                   int clipIndex) = 0;
    virtual bool IsRecordingOrReplaying() const = 0;

    // The recorder registered in the current world, or nullptr (also once the component that
    // registered it is destroyed).
    static PerformanceRecorder* Instance();
    // `owner` is the component that is the recorder; in each world the first registration wins
    // until its owner is destroyed or it unregisters. Answers whether `recorder` is now the instance.
    static bool Register(eng::Component* owner, PerformanceRecorder* recorder);
    static void Unregister(eng::Component* owner, const PerformanceRecorder* recorder);
};

// "PlaceMusicBox", "RemoveMusicBox", "Mute", "UnMute", "MuteOthers" (the names the logs print).
std::string_view EventTypeName(PerformanceRecorder::EventType type);

}  // namespace capy
