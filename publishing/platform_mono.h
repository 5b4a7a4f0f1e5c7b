#pragma once
// PlatformMono: on the start scene, ahead of every other component (the scene builds it first):
// the objects of the web build are switched off and those of the Android build on.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace ORN {

class PlatformMono : public eng::Component {
  public:
    eng::Ref<eng::GameObject> WebGLGO;
    eng::Ref<eng::GameObject> AndroidGO;

    void Awake() override { Apply(); }
    // Call after changing WebGLGO or AndroidGO: deactivates WebGLGO and activates AndroidGO, each if set.
    void OnValidate() { Apply(); }

  private:
    void Apply();
};

}  // namespace ORN
