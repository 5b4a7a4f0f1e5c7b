/*
 * Sets up one stage controller per world and keeps count of who is playing. Awake claims the
 * world's slot and gathers performers and items; Start then settles on a music set, swaps the
 * loaded clips over to it, skins the interface and initialises the items. Later, performers join
 * and leave activeCharacters, and the join that brings the list to four leads through
 * CheckSpecialCombo to the celebration. The list holds refs that turn empty when their object is
 * destroyed, so dead entries are pruned before its size is trusted.
 */
#include "music/music_game_manager.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "engine/storage/key_value_store.h"
#include "music/character.h"
#include "music/drag_handler.h"
#include "music/stage_celebration.h"
#include "music/ui_manager.h"

namespace capy {

MusicGameManager* MusicGameManager::Instance() {
    return eng::WorldSingleton<MusicGameManager>::Get();
}

void MusicGameManager::Awake() {
    // A second controller loses the claim and returns before Collect, so its lists stay empty
    // while its object is destroyed.
    if (!eng::WorldSingleton<MusicGameManager>::Claim(this, this)) {
        eng::Log::Warning("[MusicGameManager] 场景中已有舞台控制器，销毁重复的 " + gameObject()->name);
        world().Destroy(gameObject());
        return;
    }
    Collect();
}

void MusicGameManager::Collect() {
    characters.clear();
    for (Character* c : world().FindObjectsOfType<Character>(true)) characters.emplace_back(c);
    dragHandlers.clear();
    for (DragHandler* d : world().FindObjectsOfType<DragHandler>(true)) dragHandlers.emplace_back(d);
}

// An override of 0 or more wins without the store being read: setOverride 2 plays set 2 whatever
// is saved. With -1 the saved index is used.
void MusicGameManager::Start() {
    // Without a store (a bare test world) there is nothing to read: the first set plays.
    const int selected = setOverride >= 0 ? setOverride
                         : world().GetSystem<eng::KeyValueStore>()
                             ? eng::Prefs::GetInt(kSelectedVersionKey, 0)
                             : 0;
    MusicObjectData = GetMusicObjectData(selected);
    selectedVersion = selected;
    // With three sets and a saved 5, the first lookup gives nullptr and set 0 is tried. A selected
    // 0 is not retried, since the answer would be the same. The store keeps its 5; just
    // selectedVersion becomes 0.
    if (!MusicObjectData && selected != 0 && !MusicObjectDatas.empty()) {
        eng::Log::Warning("[MusicGameManager] 选择的版本 " + std::to_string(selected) +
                          " 不存在，使用版本 0");
        MusicObjectData = GetMusicObjectData(0);
        selectedVersion = 0;
    }
    if (!MusicObjectData) {
        eng::Log::Error("[MusicGameManager] 没有可用的音乐配置");
        return;
    }
    // Only the set on the stage holds its sounds; the others' go (they come back when chosen).
    MusicObjectDataSO::UseOnly(MusicObjectDatas, MusicObjectData.get());
    if (UIManager* ui = UIManager::Instance()) ui->UpdateUISprites(*MusicObjectData);
    for (const eng::Ref<DragHandler>& item : dragHandlers)
        if (DragHandler* d = item.get()) d->Init();
}

void MusicGameManager::OnDestroy() {
    // A stage left while paused must not leave the next scene's loops held.
    if (eng::AudioSystem* audio = world().GetSystem<eng::AudioSystem>(); audio && isPaused)
        audio->SetTransportHeld(false);
    eng::WorldSingleton<MusicGameManager>::Release(this, this);
}

// The range is checked while the index is still signed, because -1 cast to size_t would become a
// huge number. A slot in range may itself hold null, so callers test the result.
std::shared_ptr<MusicObjectDataSO> MusicGameManager::GetMusicObjectData(int index) const {
    if (index < 0 || index >= static_cast<int>(MusicObjectDatas.size())) {
        eng::Log::Warning("[MusicGameManager] 音乐配置索引 " + std::to_string(index) + " 超出范围 (共 " +
                          std::to_string(MusicObjectDatas.size()) + " 个)");
        return nullptr;
    }
    return MusicObjectDatas[static_cast<size_t>(index)];
}

void MusicGameManager::PruneActive() {
    std::erase_if(activeCharacters, [](const eng::Ref<eng::GameObject>& o) { return !o; });
}

void MusicGameManager::AddActiveCharacter(eng::GameObject* performer) {
    if (!performer) return;
    PruneActive();
    if (std::find(activeCharacters.begin(), activeCharacters.end(), performer) != activeCharacters.end())
        return;
    activeCharacters.emplace_back(performer);
    // Equality makes the fourth join celebrate and a fifth not; falling to three and rising again
    // celebrates anew. Pruning first matters here: three living entries plus a dead one would
    // otherwise reach 5 and skip the check.
    if (static_cast<int>(activeCharacters.size()) == kSpecialComboSize) CheckSpecialCombo();
}

void MusicGameManager::RemoveActiveCharacter(eng::GameObject* performer) {
    std::erase_if(activeCharacters,
                  [performer](const eng::Ref<eng::GameObject>& o) { return !o || o.get() == performer; });
}

// Counts living refs itself, so it is right even without a prune. The literal 3 goes with
// kSpecialComboSize = 4, and the two must change together.
bool MusicGameManager::HasSpecialCombo() const {
    return std::count_if(activeCharacters.begin(), activeCharacters.end(),
                         [](const eng::Ref<eng::GameObject>& o) { return static_cast<bool>(o); }) > 3;
}

void MusicGameManager::CheckSpecialCombo() {
    if (HasSpecialCombo()) PlaySpecialVideo();
}

void MusicGameManager::PlaySpecialVideo() {
    eng::Log::Info("Playing special video for special combo!");
    if (StageCelebration* c = celebration.get()) c->Play();
}

}  // namespace capy
