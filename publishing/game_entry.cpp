/*
 * Collects the SDK, interface and scene components from the children of its object into references
 * shared through the world. Awake must fill them before Start uses them to read the platform
 * information, begin fetching the remote switch and show the start interface.
 */
#include "publishing/game_entry.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_request.h"
#include "publishing/common_sdk_component.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/ohayoo_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/platform_message.h"
#include "publishing/scene_component.h"
#include "publishing/ui_component.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"

namespace ORN {

// Kept in the current world's context, so each world has its own set.
GameEntry::Globals& GameEntry::G() {
    return eng::World::Current().context().Get<Globals>();
}

namespace {

template <class T>
T* ChildComponent(const eng::GameObject* root, const char* name) {
    // A missing child or component gives null, which leaves that reference empty; Start tests the
    // ones it uses.
    eng::GameObject* child = root->Find(name);
    return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

void GameEntry::Awake() {
    const eng::GameObject* root = gameObject();
    UI() = ChildComponent<UIComponent>(root, "Canvas");
    CommonSDK() = ChildComponent<CommonSDKComponent>(root, "CommonSDK");
    VIVOSDK() = ChildComponent<VIVOSDKComponent>(root, "VIVOSDK");
    OPPOSDK() = ChildComponent<OPPOSDKComponent>(root, "OPPOSDK");
    HUAWEISDK() = ChildComponent<HUAWEISDKComponent>(root, "HUAWEISDK");
    OhayooSDK() = ChildComponent<OhayooSDKComponent>(root, "OhayooSDK");
    XiaoMiSDK() = ChildComponent<XiaoMiSDKComponent>(root, "XiaoMiSDK");
    Scene() = ChildComponent<SceneComponent>(root, "SceneMgr");
}

void GameEntry::Start() {
    started_ = true;
    if (CommonSDKComponent* common = CommonSDK().get()) {
        const std::string info = common->GetPlatformInfo();
        if (!info.empty()) PlatformMessage::ReadPlatformInfo(info);
    } else {
        eng::Log::Warning("[GameEntry] 没有 CommonSDK，读不到平台信息");
    }
    // Started after the platform information has been read. The handle is kept for
    // remoteSwitchPending.
    switchFetch_ = StartCoroutine(GetRequest());
    if (UIComponent* ui = UI().get())
        ui->OnShow();
    else
        eng::Log::Info("[GameEntry] 没有启动界面（Canvas 上的 UIComponent），跳过 OnShow");
}

void GameEntry::OnDestroy() {
    PlatformMessage::Reset();
}

bool GameEntry::remoteSwitchPending() const {
    // False before Start as well as after the fetch has ended, whether or not it succeeded.
    return switchFetch_ && !world().RoutineFinished(switchFetch_.id);
}

eng::Routine GameEntry::GetRequest() {
    auto request = eng::HttpRequest::Get(PlatformMessage::url());
    request->timeout = PlatformMessage::switchTimeout();
    request->SendWebRequest(world());
    // Suspends only this routine, so the start interface does not wait for the network.
    co_await request->Wait();
    if (request->result() == eng::HttpResult::Success) {
        PlatformMessage::ReadRemoteSwitch(request->text());
    } else {
        // An error status counts as a failed fetch too: its body is an error page, not the file.
        eng::Log::Info("Error While Sending: " + request->error());
    }
    // Reached after success and failure alike, once the text or error has been used.
    request->Dispose();
}

}  // namespace ORN
