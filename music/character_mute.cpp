// Character: muting, and the solo of MuteOtherToggle.
#include "engine/core/world.h"
#include "music/character.h"

namespace capy {

using EventType = PerformanceRecorder::EventType;

bool Character::isAudible() const {
    const eng::AudioSource* src = audioSource.get();
    return src && src->enabled();
}

void Character::Mute() {
    // Asked before the source is disabled below; afterwards isAudible would be false and the
    // change would go unreported.
    if (isAudible()) Report(EventType::Mute, id);
    if (eng::AudioSource* src = audioSource.get()) src->SetEnabled(false);
    if (eng::Animator* anim = animator.get()) anim->SetEnabled(false);
}

void Character::MuteCancel() {
    if (!isAudible()) Report(EventType::UnMute, id);
    eng::AudioSource* src = audioSource.get();
    if (src) src->SetEnabled(true);
    if (eng::Animator* anim = animator.get()) anim->SetEnabled(true);
}

void Character::MuteToggle() {
    if (isAudible())
        Mute();
    else
        MuteCancel();
}

void Character::MuteOtherToggle() {
    Report(EventType::MuteOthers, id);
    if (soloing_) {
        EndSolo();
        return;
    }
    soloing_ = true;
    soloMuted_.clear();
    for (Character* other : world().FindObjectsOfType<Character>()) {
        // Performers with the same id as this one stay audible along with it, and empty ones are
        // passed over.
        if (other == this || other->id == MusicObjectData::kEmptyId || other->id == id) continue;
        // One that was muted already is left off the list, so EndSolo will not unmute it.
        if (!other->isAudible()) continue;
        other->MuteToggle();
        soloMuted_.emplace_back(other);
    }
}

void Character::EndSolo() {
    if (!soloing_) return;
    soloing_ = false;
    // The list is taken out first, so soloMuted_ is already empty while MuteCancel runs on the
    // others.
    std::vector<eng::Ref<Character>> muted = std::move(soloMuted_);
    soloMuted_.clear();
    // A performer unmuted by hand during the solo is skipped, which avoids a second UnMute report.
    for (const eng::Ref<Character>& c : muted)
        if (Character* other = c.get(); other && !other->isAudible()) other->MuteCancel();
}

}  // namespace capy
