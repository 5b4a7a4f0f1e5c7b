#pragma once
// SceneTrigger: buttons that switch scenes. The new scene loads in the background with activation
// held back; once it is 90 % loaded the old scene stays one more second (real time, so a paused game
// can still leave), then the new one takes over. The music-set buttons store the chosen set under
// "SelectedVersion" before they open the music stage (scene 2). While a scene loads, the optional
// loading view is shown (it should swallow presses) and the optional bar fills with the progress.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class GameObject;
class Image;
struct AsyncOperation;
}  // namespace eng

namespace capy {

class SceneTrigger : public eng::Component {
  public:
    static constexpr const char* kVersionKey = "SelectedVersion";
    static constexpr int kMusicStageScene = 2;
    static constexpr float kHoldSeconds = 1.0f;  // the old scene stays this long after 90 %

    int currentVersionIndex = 0;            // the music set chosen last
    eng::Ref<eng::GameObject> loadingView;  // shown while a scene loads; may be absent
    eng::Ref<eng::Image> progressFill;      // filled with the load's progress; may be absent

    // Loads scene `sceneIndex` (e.g. 3, the puzzle).
    void GotoTargetScene(int sceneIndex);
    // Stores music set `version` (0-based) as "SelectedVersion" and opens the music stage.
    void GotoTargetSceneTwoWithVersion(int version);
    // The load itself: held at 90 %, one more second, then activation.
    eng::Routine LoadScene(int sceneIndex);

    // True from a load's start until its scene takes over (or the load could not start).
    bool loading() const { return loading_; }

  private:
    bool loading_ = false;
};

}  // namespace capy
