// Character: the sound operations replay and authored controls use.
#include "engine/core/log.h"
#include "music/character.h"

namespace capy {

using EventType = PerformanceRecorder::EventType;

// Every check comes before StartLoop, so a null source, missing data or an index outside the list
// leaves the performer as it was.
void Character::PlayAudioClip(int clipIndex, bool recordEvent) {
    if (!audioSource || clipIndex < 0 || !musicObjectData) return;
    if (clipIndex >= static_cast<int>(musicObjectData->audioClips.size())) return;
    std::shared_ptr<eng::AudioClip> clip = musicObjectData->audioClips[static_cast<size_t>(clipIndex)];
    if (!clip) return;
    StartLoop(std::move(clip));
    if (recordEvent) Report(EventType::PlaceMusicBox, id);
}

void Character::StopAudio() {
    eng::AudioSource* src = audioSource.get();
    // A source that is not playing ends the call here, so LeaveStage and the RemoveMusicBox report
    // are skipped.
    if (!src || !src->isPlaying()) return;
    src->Stop();
    LeaveStage();
    Report(EventType::RemoveMusicBox, id);
}

void Character::PlayAudio(std::shared_ptr<eng::AudioClip> clip) {
    eng::AudioSource* src = audioSource.get();
    // A source that already holds a clip keeps it, playing or not.
    if (!src || src->clip) return;
    eng::Log::Info("播放");
    StartLoop(std::move(clip));
}

}  // namespace capy
