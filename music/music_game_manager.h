#pragma once
// MusicGameManager: the stage controller of the music stage, reached through Instance(). It chooses
// the music set the player picked ("SelectedVersion" in the store, default 0), re-skins the
// interface through UIManager, gives the performers their set and start-up wait, and keeps the list
// of performers that are playing: a fourth one joining celebrates the combo.
//
// The stage-wide commands (pause, mute all, give back all, dark mode, the spinning decoration) and
// the items' start-up come with the stage's own behaviour.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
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

    // The stage controller of the loaded stage; cleared when its object is destroyed.
    static MusicGameManager* Instance();

    std::vector<std::shared_ptr<MusicObjectDataSO>> MusicObjectDatas;  // the music sets, from 0
    std::shared_ptr<MusicObjectDataSO> MusicObjectData;                // the active set
    float waitTime = 2.0f;  // seconds between a performer receiving an object and its sound
    std::vector<eng::Ref<eng::GameObject>> activeCharacters;  // performers whose sound has started
    std::vector<eng::Ref<Character>> characters;              // every performer, at creation
    std::vector<eng::Ref<DragHandler>> dragHandlers;          // every item, at creation
    eng::Ref<StageCelebration> celebration;                   // the combo's light and jingle; optional

    void Awake() override;
    // Chooses the active set and re-skins the interface (before any performer initialises).
    void Start() override;
    void OnDestroy() override;

    // Set `index` of MusicObjectDatas, or nullptr (logged) when out of range.
    std::shared_ptr<MusicObjectDataSO> GetMusicObjectData(int index) const;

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
};

}  // namespace capy
