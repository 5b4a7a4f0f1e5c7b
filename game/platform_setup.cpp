#include "game/platform_setup.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "publishing/ad_mgr.h"
#include "publishing/ad_param.h"
#include "publishing/common_sdk_component.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/ohayoo_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/scene_component.h"
#include "publishing/selected_dates_script_object.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"

#ifdef __ANDROID__
#include "engine/platform/jni_activity.h"
#else
#include "engine/platform/store_simulator.h"
#include "engine/platform/store_simulator_view.h"
#include "game/desktop_video_sdk.h"
#endif

namespace capy {

eng::GameObject* BuildGameEntry(eng::World& world) {
    eng::BuildScope scope(world);
    eng::GameObject* root = world.CreateObject("GameEntry");
    world.DontDestroyOnLoad(root);
    root->AddComponent<ORN::GameEntry>();
    world.CreateObject("CommonSDK", root)->AddComponent<ORN::CommonSDKComponent>();
    world.CreateObject("VIVOSDK", root)->AddComponent<ORN::VIVOSDKComponent>();
    world.CreateObject("OPPOSDK", root)->AddComponent<ORN::OPPOSDKComponent>();
    world.CreateObject("HUAWEISDK", root)->AddComponent<ORN::HUAWEISDKComponent>();
    world.CreateObject("OhayooSDK", root)->AddComponent<ORN::OhayooSDKComponent>();
    world.CreateObject("XiaoMiSDK", root)->AddComponent<ORN::XiaoMiSDKComponent>();
    world.CreateObject("SceneMgr", root)->AddComponent<ORN::SceneComponent>();
    return root;
}

void SetUpPlatform(eng::World& world, const AppOptions& options) {
    eng::PlatformBridge& bridge = eng::PlatformBridge::Of(world);
#ifdef __ANDROID__
    (void)options;
    bridge.SetActivity(eng::JniActivity::FromSdl(bridge.inbox()));
#else
    eng::StoreScript script;
    if (!options.storeScript.empty()) {
        // A bad script is reported and the store answers as it would without one.
        if (auto loaded = eng::StoreScript::Load(options.storeScript)) script = std::move(*loaded);
    }
    auto simulator =
        std::make_shared<eng::StoreSimulator>(options.channel.value_or(0), std::move(script), bridge.inbox());
    bridge.SetActivity(simulator);
    // The banners and cards the simulated store shows, drawn over everything.
    eng::StoreSimulatorView::Create(world, simulator);
    // The ad manager's Android adapter also plays a local video where no simulated store plays one.
    ORN::ADFrame::ADMgr::androidApkSDKMaker() = [](eng::GameObject& o) -> ORN::ADFrame::AndroidApkSDK* {
        return o.AddComponent<DesktopVideoSDK>();
    };
#endif
    BuildGameEntry(world);
    BuildAdManager(world);
}

ORN::ADFrame::ADMgr* BuildAdManager(eng::World& world) {
    if (ORN::ADFrame::ADMgr* existing = world.FindObjectOfType<ORN::ADFrame::ADMgr>(true)) return existing;
    // Its two assets are set before it starts, as a scene would hand them over.
    eng::BuildScope scope(world);
    auto* mgr = world.CreateObject("ADMgr")->AddComponent<ORN::ADFrame::ADMgr>();
    mgr->adParamSO = ORN::ADFrame::AdParamScriptObject::Load();
    mgr->selectedDatesSO = ORN::ADFrame::SelectedDatesScriptObject::Load();
    return mgr;
}

}  // namespace capy
