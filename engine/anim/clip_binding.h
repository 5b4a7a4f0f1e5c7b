#pragma once
// ClipBinding: one clip bound to the object it animates. Binding finds each curve's target object
// (and its CanvasGroup for opacity curves) once; sampling then writes the properties without
// searching or allocating. A target destroyed since (its Ref reads absent) or missing at binding
// is looked up again by path when sampled. A clip whose curve list was edited after binding is
// bound again on the next sample.
#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/core/ref.h"

namespace eng {

class CanvasGroup;
class GameObject;

class ClipBinding {
  public:
    // Resolves the clip's targets under `root`; keeps `clip` alive while bound. Allocates.
    void Bind(GameObject* root, std::shared_ptr<const AnimationClip> clip);
    // Looks every target up again and takes the current rotation of each as the base for the axes
    // the clip does not animate; called when a clip starts playing. Allocation-free once bound.
    void Refresh();
    void Unbind();
    bool IsBoundTo(const GameObject* root, const AnimationClip* clip) const {
        return root_ == root && clip_.get() == clip && clip;
    }
    const AnimationClip* clip() const { return clip_.get(); }

    // Writes every bound property's value at `time` seconds of the clip. Allocation-free.
    void Sample(float time);

  private:
    struct Target {
        const std::string* path = nullptr;  // owned by the clip
        Ref<GameObject> object;
        Ref<CanvasGroup> group;
        std::array<const AnimationCurve*, kAnimatedPropertyCount> channels{};
        glm::vec3 baseEuler{0.0f};  // rotation axes the clip leaves alone keep these angles
        bool hasPosition = false, hasRotation = false, hasScale = false;
        bool warned = false;
    };
    bool Resolve(Target& t);

    GameObject* root_ = nullptr;
    std::shared_ptr<const AnimationClip> clip_;
    // The clip's curve list as bound; a clip edited since (curves added or removed) is bound anew.
    const CurveBinding* curvesData_ = nullptr;
    size_t curvesSize_ = 0;
    std::vector<Target> targets_;
};

}  // namespace eng
