#pragma once
// UIManager: re-skins the music stage's interface with the active set's named sprites, once, when
// the stage starts. The first one created in a world is Instance(); a second one destroys its own
// object.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace capy {

class MusicObjectDataSO;

struct UIElement {
    eng::Ref<eng::Image> targetImage;  // an image of the stage's interface
    std::string spriteName;            // key into the active set's uiSprites
    // A picture in the scene instead (or as well): the interface draws over the scene, so the
    // stage's backdrop behind the performers is a sprite, not an interface image.
    eng::Ref<eng::SpriteRenderer> targetSprite;
};

class UIManager : public eng::Component {
  public:
    // The registered manager, or nullptr; cleared when its object is destroyed.
    static UIManager* Instance();

    std::vector<UIElement> uiElements;  // 需要动态更换的UI元素

    void Awake() override;
    void OnDestroy() override;

    // Sets, in array order, each element's image to the set's sprite of its name; an element whose
    // name the set lacks (or whose image is gone) keeps its authored sprite.
    void UpdateUISprites(const MusicObjectDataSO& musicData);
    // The set's sprite called `spriteName`, or nullptr.
    std::shared_ptr<eng::Sprite> GetSpriteFromMusicData(const MusicObjectDataSO& musicData,
                                                        std::string_view spriteName) const;
};

}  // namespace capy
