#pragma once
// ToolUI: the counter badge of one tool button. With charges it shows the count; without, the
// "watch a video" badge (the count label still reads the number).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace capy {

class ToolUI : public eng::Component {
  public:
    eng::Ref<eng::Text> countText;         // the charge count
    eng::Ref<eng::GameObject> countImage;  // the count badge
    eng::Ref<eng::GameObject> adImage;     // the "watch a video" badge
    eng::Ref<eng::Image> toolImage;        // the tool's icon

    // Shows `count` (0..2): the count badge for 1 and more, the video badge for 0 and less.
    void UpdateUI(int count);
    // The tool's icon picture, or none.
    std::shared_ptr<eng::Sprite> GetImage() const;
};

}  // namespace capy
