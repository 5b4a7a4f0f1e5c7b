#pragma once
// BeatManager: counts beats of a fixed tempo on the audio system's transport (which runs on while
// the time scale is 0, and stops only while the stage's pause holds it) and, beat by beat, schedules
// a step that gives every performer a random animation and restarts the scene's other playing sounds.
// The performers' loops are on the transport themselves (stage_clock.h), locked to the sample, so
// the step leaves them alone: there is nothing to pull into time. Its beats are the origin of the
// stage's bar lines. Each step waits, in game time, the time left until its beat; a paused game
// holds the steps until it resumes. At most one beat is handled per frame, so a stall is caught up
// one beat a frame. The stage sets `bpm` to one beat per phrase (60 / PhraseSeconds()).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace capy {

class BeatManager : public eng::Component {
  public:
    float bpm = 30.0f;          // 每分钟节拍数: beats per minute
    double beatInterval = 2.0;  // seconds, 60 / bpm
    double nextBeatTime = 0.0;  // seconds on the audio clock

    // Starts counting: the first beat is one interval from now.
    void Start() override;
    void Update() override;

    // Schedules one start-everything step for the beat at nextBeatTime (not advancing it).
    void PlayAllAudioOnBeat();
    // Moves the beat grid so the next beat is `secondsToNextBeat` (0..beatInterval) from now on the
    // audio clock, dropping the steps already scheduled: a replay puts the beats back where they
    // were while it was recorded.
    void Rephase(double secondsToNextBeat);
    // Waits `delay` seconds of game time, then animates performers and restarts the playing sounds
    // that are not on the transport.
    eng::Routine PlayAudioAndAnimationAfterDelay(float delay);

    // Seconds on the transport (the world's unscaled time when it has no audio system).
    double dspTime() const;
    // Start-everything steps scheduled and not yet run.
    int pendingSteps() const;

  private:
    void ScheduleFor(double beatTime);
    std::vector<eng::RoutineHandle> steps_;  // finished ones are dropped when the next is scheduled
};

}  // namespace capy
