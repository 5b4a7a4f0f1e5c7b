#pragma once
// GameApp: the application object. The first one becomes Instance and survives scene changes; a
// later one destroys its own scene object. When first active it lets the save data do its start-up
// bookkeeping (the daily power refill) and then initialises the audio service.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ORN {

class GameApp : public eng::Component {
  public:
    // The application object, or nullptr before one was created (and after it was destroyed).
    static GameApp* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace ORN
