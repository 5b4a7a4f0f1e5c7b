// MusicGameManager: the spinning decoration and the stage-wide commands.
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "music/character.h"
#include "music/music_game_manager.h"
#include "music/performance_recorder.h"
#include "music/stage_clock.h"

namespace capy {

// The scan stops at the first audible performer holding an object, so the decoration turns at the
// same speed for one performer or for six.
void MusicGameManager::Update() {
    eng::GameObject* deco = rotateTf.get();
    if (!deco || isMute) return;
    bool heard = false;
    for (const eng::Ref<Character>& ref : characters) {
        const Character* c = ref.get();
        if (c && c->id != MusicObjectData::kEmptyId && c->isAudible()) {
            heard = true;
            break;
        }
    }
    if (!heard) return;
    eng::Transform& t = deco->transform();
    // Negative for clockwise: 50 degrees a second over a 0.02 s frame gives -1 degree.
    const float degrees = -rotationSpeed * world().time().deltaTime;
    // Multiplying on the right turns the decoration about its own z axis, so a tilt it already has
    // is kept.
    t.SetLocalRotation(t.localRotation() *
                       glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void MusicGameManager::SetTimeScale(float scale) {
    world().time().timeScale = scale;
}

void MusicGameManager::TogglePause() {
    // Taken before isPaused flips, because the time scale and the loop over the sources both
    // depend on the state before the press. From a running stage, resume is false: the scale goes
    // to 0, isPaused to true, and the sources pause.
    const bool resume = isPaused;
    SetTimeScale(resume ? 1.0f : 0.0f);
    isPaused = !resume;
    // The transport stands still while paused, so every loop goes on from where it stopped.
    if (eng::AudioSystem* audio = world().GetSystem<eng::AudioSystem>()) audio->SetTransportHeld(isPaused);
    for (const eng::Ref<Character>& ref : characters) {
        Character* c = ref.get();
        eng::AudioSource* src = c ? c->audioSource.get() : nullptr;
        if (!src) continue;
        if (resume)
            src->UnPause();
        else
            src->Pause();
    }
}

// Sets the same flag as TogglePause, so a TogglePause that follows this call resumes the stage.
void MusicGameManager::PauseGame() {
    SetTimeScale(0.0f);
    isPaused = true;
}

void MusicGameManager::ResumeGame() {
    SetTimeScale(1.0f);
    isPaused = false;
}

void MusicGameManager::MuteAll() {
    for (const eng::Ref<Character>& ref : characters) {
        Character* c = ref.get();
        if (!c) continue;
        c->MuteCancel();
        if (isMute)
            c->MuteCancel();
        else
            c->Mute();
    }
    // Flipped after the loop, which must see one and the same old value for all performers. The
    // recorder below gets the new value: "1" for the press that mutes.
    isMute = !isMute;
    // After the performers' own reports, so a replay of the press finds them done.
    if (PerformanceRecorder* r = PerformanceRecorder::Instance())
        r->RecordEvent("", isMute ? "1" : "0", PerformanceRecorder::EventType::MuteAll);
}

// Goes through characters, not activeCharacters, so performers whose sound has not started yet are
// included, and a RemoveActiveCharacter call made along the way cannot disturb the iteration.
void MusicGameManager::PushAll() {
    for (const eng::Ref<Character>& ref : characters)
        if (Character* c = ref.get()) c->PushThis();
}

// Without a backdrop the call does nothing and isDark keeps its value, so flag and picture stay in
// step.
void MusicGameManager::DarkMode() {
    eng::SpriteRenderer* bg = background.get();
    if (!bg) return;
    // A player who tried the night sky can have the day back by doing it again.
    if (isDark) {
        bg->sprite = lightBg_;
    } else {
        // Saved before it is overwritten, as this is where the way back to light mode comes from.
        // A sprite put on the backdrop during dark mode is dropped when the mode ends.
        lightBg_ = bg->sprite;
        bg->sprite = darkBg;
    }
    isDark = !isDark;
}

void MusicGameManager::SyncAudioPlayback() {
    for (const eng::Ref<eng::GameObject>& ref : activeCharacters) {
        eng::GameObject* obj = ref.get();
        eng::AudioSource* src = obj ? obj->GetComponent<eng::AudioSource>() : nullptr;
        // Sources already playing are left alone so their loops are not restarted, and disabled
        // ones are skipped. The rest go through PlayOnNextBar, not a direct play call.
        if (src && !src->isPlaying() && src->isActiveAndEnabled()) PlayOnNextBar(*src);
    }
}

}  // namespace capy
