#include "music/beat_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "music/character.h"

namespace capy {

double BeatManager::dspTime() const {
    if (const eng::AudioSystem* audio = world().GetSystem<eng::AudioSystem>()) return audio->transportTime();
    return world().time().unscaledTime;
}

void BeatManager::Start() {
    // NaN compares false with everything, so the finite test is needed besides the range test. The
    // default of 30 gives a 2 s interval.
    if (!std::isfinite(bpm) || bpm <= 0.0f) {
        eng::Log::Warning("[BeatManager] bpm " + std::to_string(bpm) + " 无效，使用 30");
        bpm = 30.0f;
    }
    if (!world().GetSystem<eng::AudioSystem>()) eng::Log::Info("[BeatManager] 没有音频系统，按真实时间计拍");
    beatInterval = 60.0 / static_cast<double>(bpm);
    nextBeatTime = dspTime() + beatInterval;
}

void BeatManager::Update() {
    if (dspTime() < nextBeatTime) return;
    ScheduleFor(nextBeatTime);
    // Adding to the planned time rather than to the current one keeps frame delays from shifting
    // the grid: a beat due at 4.0 and seen at 4.01 is still followed by 6.0.
    nextBeatTime += beatInterval;
}

void BeatManager::PlayAllAudioOnBeat() {
    ScheduleFor(nextBeatTime);
}

void BeatManager::Rephase(double secondsToNextBeat) {
    // With a 2 s interval, a request of 5 becomes 2 and one of -1 becomes 0.
    const double phase =
        std::isfinite(secondsToNextBeat) ? std::clamp(secondsToNextBeat, 0.0, beatInterval) : 0.0;
    nextBeatTime = dspTime() + phase;
    for (eng::RoutineHandle h : steps_) StopCoroutine(h);
    steps_.clear();
}

void BeatManager::ScheduleFor(double beatTime) {
    // Update comes here once the beat is reached, so nothing is left and the step takes the
    // zero-delay path.
    const double left = beatTime - dspTime();
    std::erase_if(steps_, [this](eng::RoutineHandle h) { return world().RoutineFinished(h.id); });
    steps_.push_back(
        StartCoroutine(PlayAudioAndAnimationAfterDelay(left > 0.0 ? static_cast<float>(left) : 0.0f)));
}

int BeatManager::pendingSteps() const {
    int n = 0;
    for (eng::RoutineHandle h : steps_) n += world().RoutineFinished(h.id) ? 0 : 1;
    return n;
}

eng::Routine BeatManager::PlayAudioAndAnimationAfterDelay(float delay) {
    if (delay > 0.0f) {
        co_await eng::WaitSeconds(delay);
    } else {
        // A beat already passed runs once game time moves on: a paused game holds it too.
        const double scheduled = world().time().time;
        co_await eng::WaitUntil([this, scheduled] { return world().time().time > scheduled; });
    }
    for (eng::AudioSource* src : world().FindObjectsOfType<eng::AudioSource>()) {
        eng::GameObject* obj = src->gameObject();
        if (src != obj->GetComponent<eng::AudioSource>()) continue;  // an object's first source only
        // Loops on the transport are in time already: restarting them would only cut them. Other
        // sounds restart when they play; one that has ended (a jingle) is not brought back. A muted
        // performer's source is disabled: it stays silent.
        if (src->enabled() && !src->onTransport() && src->isPlaying()) src->Play();
        if (Character* performer = obj->GetComponent<Character>()) performer->PlayRandomAnimation();
    }
}

}  // namespace capy
