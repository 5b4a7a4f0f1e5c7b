#pragma once
// Shared set-up of the lobby screens' tests: the progress test world with the kit's dialog
// templates, the audio service, save data starting from chosen values, and a store adapter whose
// videos finish in the next frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "progress/data_manager.h"
#include "tests/progress/progress_fixture.h"
#include "ui/audio_manager.h"
#include "ui/hud_mgr.h"
#include "ui/hud_wnd.h"
#include "ui/rewarded_video.h"
#include "ui/ui_templates.h"

namespace capytest {

// Videos finish in the next frame (posted to the main thread), as a store's would, later.
// Pays each rewarded video on the next frame, as a store SDK answers.
class NextFrameVideoSDK : public eng::Component {
  public:
    void Reward(std::function<void()> rewardSuccess) {
        ++requests;
        world().PostToMainThread(std::move(rewardSuccess));
    }
    int requests = 0;
};

class ScreenTest : public ProgressTest {
  protected:
    ScreenTest() {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);  // the test assets hold no sounds: quiet warnings
        capy::RegisterUiTemplates();
        OpenStore();
        audio = world().CreateObject("AudioManager")->AddComponent<capy::AudioManager>();
    }

    // A new run with an empty store: a fresh world, no dialogs, a new audio service.
    void Fresh() {
        Restart().DeleteAll();
        audio = world().CreateObject("AudioManager")->AddComponent<capy::AudioManager>();
    }

    // Save data that starts with these values (through the initial-values resource).
    capy::DataManager* Data(int power, int tickets, const std::vector<std::string>& owned = {},
                            int level = 1) {
        std::string ids;
        for (const std::string& id : owned) ids += (ids.empty() ? "\"" : ",\"") + id + "\"";
        SetInitialResource(R"({"gameData":{"power":)" + std::to_string(power) + R"(,"ticket":)" +
                           std::to_string(tickets) + R"(,"currentLevel":)" + std::to_string(level) +
                           R"(,"capybaras":[)" + ids +
                           R"(]},"playerData":{"playerIconId":"default","isFirstPlay":true}})");
        return world().CreateObject("DataManager")->AddComponent<capy::DataManager>();
    }
    NextFrameVideoSDK* InstallVideos() {
        auto* sdk = world().CreateObject("VideoSDK")->AddComponent<NextFrameVideoSDK>();
        eng::Ref<NextFrameVideoSDK> held(sdk);
        capy::SetRewardedVideoService([held](std::function<void()> rewardSuccess) {
            if (NextFrameVideoSDK* s = held.get()) s->Reward(std::move(rewardSuccess));
        });
        return sdk;
    }
    // The dialog window last shown for `title`, or nullptr.
    static capy::HUDWnd* Dialog(const std::string& title) {
        auto it = capy::HUDMgr::PromptWndDict().find(title);
        return it == capy::HUDMgr::PromptWndDict().end() ? nullptr : it->second.get();
    }
    static bool Showing(capy::HUDWnd* w) { return w && w->gameObject()->activeSelf(); }

    capy::AudioManager* audio = nullptr;
};

}  // namespace capytest
