/*
 * Swaps the sprites of the listed interface images and scene renderers for those a music set
 * supplies by name, and keeps one manager registered per world. Awake claims that slot and
 * OnDestroy releases it.
 */
#include "music/ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "music/music_object_data_so.h"

namespace capy {

UIManager* UIManager::Instance() {
    return eng::WorldSingleton<UIManager>::Get();
}

void UIManager::Awake() {
    // Losing the claim destroys the whole object, including any other components on it.
    if (!eng::WorldSingleton<UIManager>::Claim(this, this)) {
        eng::Log::Warning("[UIManager] 场景中已有界面管理器，销毁重复的 " + gameObject()->name);
        world().Destroy(gameObject());
    }
}

void UIManager::OnDestroy() {
    eng::WorldSingleton<UIManager>::Release(this, this);
}

void UIManager::UpdateUISprites(const MusicObjectDataSO& musicData) {
    for (const UIElement& e : uiElements) {
        std::shared_ptr<eng::Sprite> sprite = musicData.GetUISprite(e.spriteName);
        if (!sprite) continue;
        // The renderer takes its copy first, because the image below moves the pointer away.
        if (eng::SpriteRenderer* r = e.targetSprite.get()) r->sprite = sprite;
        if (eng::Image* image = e.targetImage.get()) image->SetSprite(std::move(sprite));
    }
}

std::shared_ptr<eng::Sprite> UIManager::GetSpriteFromMusicData(const MusicObjectDataSO& musicData,
                                                               std::string_view spriteName) const {
    return musicData.GetUISprite(spriteName);
}

}  // namespace capy
