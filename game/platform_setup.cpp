/*
 * Raises the objects that outlive a single scene: the platform binding, the publishing root with a
 * child object for each SDK component, and the ad manager. SetUpPlatform fixes their order. Both
 * builders hold a BuildScope while they add components, so fields can be filled in before those
 * components start. A second call differs between them: the ad manager is looked up first and
 * reused, while the GameEntry tree is built anew.
 */
#include "game/platform_setup.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/platform/platform.h"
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

namespace capy {

eng::GameObject* BuildGameEntry(eng::World& world) {
    eng::BuildScope scope(world);
    eng::GameObject* root = world.CreateObject("GameEntry");
    // Marking the root is enough: the SDK objects are created as its children and stay with it.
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
    // Must come first, because GameEntry reads the platform information once it is active.
    platform::BindAndroidSide(world, {options.channel, options.storeScript});
    BuildGameEntry(world);
    BuildAdManager(world);
}

ORN::ADFrame::ADMgr* BuildAdManager(eng::World& world) {
    // An existing manager is answered as it is; its two assets are not loaded or assigned again.
    if (ORN::ADFrame::ADMgr* existing = world.FindObjectOfType<ORN::ADFrame::ADMgr>(true)) return existing;
    // Its two assets are set before it starts, as a scene would hand them over.
    eng::BuildScope scope(world);
    auto* mgr = world.CreateObject("ADMgr")->AddComponent<ORN::ADFrame::ADMgr>();
    mgr->adParamSO = ORN::ADFrame::AdParamScriptObject::Load();
    mgr->selectedDatesSO = ORN::ADFrame::SelectedDatesScriptObject::Load();
    return mgr;
}

}  // namespace capy
