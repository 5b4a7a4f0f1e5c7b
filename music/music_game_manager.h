#pragma once
// MusicGameManager: the stage controller of the music stage, reached through Instance(). It chooses
// the music set the player picked ("SelectedVersion" in the store, default 0; an index outside the
// list plays set 0 with a warning), re-skins the interface through UIManager, starts the draggable
// items, gives the performers their set and start-up wait, spins a decoration while music is heard,
// and offers the stage-wide commands: pause and resume, mute all, give back all, dark mode. It keeps
// the list of performers that are playing: a fourth one joining celebrates the combo.
//
// Split by concern: music_game_manager.cpp (creation, the set, the playing list and the combo),
// music_game_manager_commands.cpp (the spin and the commands).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "music/music_object_data_so.h"

namespace eng {
class GameObject;
}

namespace capy {

class Character;
class DragHandler;
class StageCelebration;

class MusicGameManager : public eng::Component {
  public:
    static constexpr const char* kSelectedVersionKey = "SelectedVersion";
    static constexpr int kSpecialComboSize = 4;  // performers playing at once

    // The stage controller of the loaded stage (of the current world); cleared when its object is
    // destroyed.
    static MusicGameManager* Instance();

    std::vector<std::shared_ptr<MusicObjectDataSO>> MusicObjectDatas;  // the music sets, from 0
    std::shared_ptr<MusicObjectDataSO> MusicObjectData;                // the active set
    // The decoration that spins while music is heard (its rotation about the depth axis).
    eng::Ref<eng::GameObject> rotateTf;
    // The stage's backdrop. A picture in the scene behind the performers: our interface draws over
    // the scene, so an interface image could not sit behind them.
    eng::Ref<eng::SpriteRenderer> background;
    std::shared_ptr<eng::Sprite> darkBg;  // the backdrop of dark mode
    bool isDark = false;                  // dark mode is on
    float waitTime = 2.0f;                // seconds between a performer receiving an object and its sound
    std::vector<eng::Ref<eng::GameObject>> activeCharacters;  // performers whose sound has started
    bool isMute = false;                                      // stage-wide mute is on
    std::vector<eng::Ref<Character>> characters;              // every performer, at creation
    std::vector<eng::Ref<DragHandler>> dragHandlers;          // every item, at creation
    float rotationSpeed = 50.0f;  // degrees a second, clockwise as the camera sees it
    bool isPaused = false;
    eng::Ref<StageCelebration> celebration;  // the combo's light and jingle; optional
    int selectedVersion = 0;                 // index of the active set in MusicObjectDatas
    // A set chosen by whoever opens the stage (a share code plays on its own) in place of the
    // player's stored choice, which it leaves alone; -1: the stored choice.
    int setOverride = -1;

    void Awake() override;
    // Chooses the active set, re-skins the interface and starts every item (before any performer
    // initialises: they do 0.2 s after they become active).
    void Start() override;
    // Spins the decoration while a performer holding an object is audible and mute all is off.
    void Update() override;
    void OnDestroy() override;

    // Collects every performer and item of the scene again (Awake does it at creation).
    void Collect();

    // Set `index` of MusicObjectDatas, or nullptr (logged) when out of range.
    std::shared_ptr<MusicObjectDataSO> GetMusicObjectData(int index) const;

    // Paused: time scale 1 and every performer's sound continues. Not paused: time scale 0 and every
    // performer's sound holds its place.
    void TogglePause();
    // Time scale 0 / 1 and the flag only; the performers' sound is left alone.
    void PauseGame();
    void ResumeGame();
    // The first press mutes every performer, the next unmutes every performer (those muted one by
    // one before included).
    void MuteAll();
    // Every performer gives its object back (empty ones ignore it).
    void PushAll();
    // Dark mode on (the backdrop turns to darkBg) or, called again, off (the backdrop it had before).
    void DarkMode();
    // Starts every playing-list performer's sound that is not playing.
    void SyncAudioPlayback();

    // A performer's sound started / it was emptied or silenced. Joining twice counts once; the join
    // that makes kSpecialComboSize performers checks the combo.
    void AddActiveCharacter(eng::GameObject* performer);
    void RemoveActiveCharacter(eng::GameObject* performer);

    // More than 3 performers are playing.
    bool HasSpecialCombo() const;
    // Celebrates when HasSpecialCombo.
    void CheckSpecialCombo();
    // Logs the combo and plays the celebration (a burst of light and a jingle) when there is one.
    void PlaySpecialVideo();

  private:
    void PruneActive();
    std::shared_ptr<eng::Sprite> lightBg_;  // the backdrop dark mode covered
    void SetTimeScale(float scale);
};

}  // namespace capy
