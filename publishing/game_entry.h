#pragma once
// GameEntry: the root object of the publishing framework. At creation it finds its children by name
// and takes their components into the static properties below ("Canvas" -> UI, "CommonSDK",
// "VIVOSDK", "OPPOSDK", "HUAWEISDK", "OhayooSDK", "XiaoMiSDK", "SceneMgr" -> Scene). When first
// active it reads the platform information into PlatformMessage, starts the remote switch fetch
// ("GetRequest") and shows the start screen.
//
// The statics read absent once their objects are gone; when the GameEntry itself goes, the
// PlatformMessage values go back to their defaults.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ORN {

class CommonSDKComponent;
class HUAWEISDKComponent;
class OPPOSDKComponent;
class OhayooSDKComponent;
class SceneComponent;
class UIComponent;
class VIVOSDKComponent;
class XiaoMiSDKComponent;

class GameEntry : public eng::Component {
  public:
    static eng::Ref<UIComponent>& UI() { return G().UI; }
    static eng::Ref<CommonSDKComponent>& CommonSDK() { return G().CommonSDK; }
    static eng::Ref<VIVOSDKComponent>& VIVOSDK() { return G().VIVOSDK; }
    static eng::Ref<OPPOSDKComponent>& OPPOSDK() { return G().OPPOSDK; }
    static eng::Ref<HUAWEISDKComponent>& HUAWEISDK() { return G().HUAWEISDK; }
    static eng::Ref<OhayooSDKComponent>& OhayooSDK() { return G().OhayooSDK; }
    static eng::Ref<XiaoMiSDKComponent>& XiaoMiSDK() { return G().XiaoMiSDK; }
    static eng::Ref<SceneComponent>& Scene() { return G().Scene; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The remote switch fetch: GET PlatformMessage::url() within PlatformMessage::switchTimeout
    // seconds, then mNetSwitch from the channel's member. A failed fetch logs "Error While Sending: "
    // with the reason and leaves mNetSwitch false.
    eng::Routine GetRequest();
    // True while the remote switch fetch started at Start has not finished.
    bool remoteSwitchPending() const;
    // True once Start has run (and shown the start screen it had).
    bool started() const { return started_; }

  private:
    eng::RoutineHandle switchFetch_;
    bool started_ = false;

  private:
    // The shared values, one block in the world's context (a fresh world starts from these).
    struct Globals {
        eng::Ref<UIComponent> UI;
        eng::Ref<CommonSDKComponent> CommonSDK;
        eng::Ref<VIVOSDKComponent> VIVOSDK;
        eng::Ref<OPPOSDKComponent> OPPOSDK;
        eng::Ref<HUAWEISDKComponent> HUAWEISDK;
        eng::Ref<OhayooSDKComponent> OhayooSDK;
        eng::Ref<XiaoMiSDKComponent> XiaoMiSDK;
        eng::Ref<SceneComponent> Scene;
    };
    static Globals& G();
};

}  // namespace ORN
