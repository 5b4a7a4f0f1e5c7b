#pragma once
// ADSDK: the base of the store SDK adapters the ad manager forwards requests to. The base behaviour
// rotates through the configured unit ids and logs each request.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "publishing/native_type.h"

namespace ORN::ADFrame {

class ADSDK : public eng::Component {
public:
    std::string appID;
    std::vector<std::string> BannerIDS{""};
    std::vector<std::string> NativeIDS{""};
    std::vector<std::string> RewardVideoIDS{""};
    int lastBannerIndex = -1;
    int lastNativeIndex = -1;
    int lastRewardIndex = -1;

    virtual void Login() {}
    virtual void CreateVideoAD();
    // Plays a rewarded video; `rewardSuccess` runs once per finished video (never inside this call).
    virtual void Reward(std::function<void()> rewardSuccess);
    virtual void ShowBannerAd();
    virtual void ShowNativeAd(NativeType kind);

protected:
    // Next index of a rotation over `count` ids: wraps to 0 when negative or past the end.
    static int Rotate(int& last, size_t count);
};

}  // namespace ORN::ADFrame
