#pragma once
// ADSDK: the base of the SDK adapters the ad manager forwards requests to. OnInit takes the unit ids
// of the configuration's first AdParam. The base behaviour, which the quick-app adapters keep,
// rotates through those ids and logs each banner and native request; it plays no videos.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "publishing/native_type.h"

namespace ORN::ADFrame {

class AdParamScriptObject;

class ADSDK : public eng::Component {
  public:
    std::shared_ptr<const AdParamScriptObject> adParamScriptObject;
    std::string appID;
    std::vector<std::string> BannerIDS{""};
    std::vector<std::string> NativeIDS{""};
    std::vector<std::string> RewardVideoIDS{""};
    int lastBannerIndex = -1;
    int lastNativeIndex = -1;
    int lastRewardIndex = -1;
    // Seconds between the banner and the native loops' requests.
    static float& LoopBannerTime() { return G().LoopBannerTime; }
    static float& LoopNativeTime() { return G().LoopNativeTime; }

    // Keeps the asset and copies appID and the three id lists of its first AdParam.
    virtual void OnInit(std::shared_ptr<const AdParamScriptObject> asset);
    virtual void Login() {}
    // Moves the rewarded-video id on; nothing else.
    virtual void CreateVideoAD();
    // Plays a rewarded video; `rewardSuccess` runs once per finished video (never inside this call).
    // The base plays none.
    virtual void Reward(std::function<void()> rewardSuccess);
    // Logs "请求调用Banner - 当前BannerID===" and the next banner id.
    virtual void ShowBannerAd();
    // Logs "请求调用<kind>原生 - 当前NativeID===" and the next native id.
    virtual void ShowNativeAd(NativeType kind);
    // True while a rewarded video plays; an adapter that plays none never is.
    virtual bool videoPlaying() const { return false; }
    // Rewarded videos that paid so far.
    virtual int videosWatched() const { return 0; }

  protected:
    // Next index of a rotation over `count` ids: wraps to 0 when negative or past the end.
    static int Rotate(int& last, size_t count);

  private:
    // The shared values, one block in the world's context (a fresh world starts from these).
    struct Globals {
        float LoopBannerTime = 30.0f;
        float LoopNativeTime = 30.0f;
    };
    static Globals& G();
};

}  // namespace ORN::ADFrame
