#pragma once
// SceneComponent: switches to another scene behind the loading page (the advice page of the start
// screen), keeping the start screen's root alive across the switch. It lives on the "SceneMgr"
// child of GameEntry, which survives scene changes, so its step routine sees the load finish.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace ORN {

class SceneComponent : public eng::Component {
  public:
    std::string sceneName;
    int sceneID = 1;
    bool IsID = true;  // load by number (sceneID), else by name (sceneName)

    // Loads scene `id` without blocking a frame; the loading page shows until it has loaded.
    void LoadSceneAsync(int id);
    // The same by scene name.
    void LoadSceneAsync(std::string_view name);

  private:
    eng::Routine LoadScene();
};

}  // namespace ORN
