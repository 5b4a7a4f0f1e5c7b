#pragma once
// DesktopVideoSDK: the Android adapter of desktop builds. Banners and natives go the way a phone
// build's do (AndroidApkSDK: to the store of the channel, here the desktop store simulator). A
// rewarded video shows the 1.5 s toast "视频播放中…" and then:
//
// - on a store channel with a video route (1 OPPO, 2 vivo, 3 Huawei, 5 Xiaomi) it goes through the
//   Admanager as on a phone: the store's video message (105, 205, 305, 505) to the simulator, whose
//   answer 1 pays the reward; any other answer pays nothing;
// - without such a channel (0, 4), where a phone build would never pay, the adapter plays the video
//   itself and pays when it ends, so the game's rewards can be had on desktop.
//
// The reward runs once per success, in a later frame on the main thread, never inside Reward. As
// with the stores, one video plays at a time: a request while one plays replaces its reward.
//
// While a video plays its toast takes every press, as a phone's video screen would.
//
// SetUpPlatform makes the ad manager build this adapter for the Android platforms; with a
// configuration whose platform has no adapter, InstallIfNoneSet puts one in on its own. Without a
// configuration there is none: requests then do nothing, as the ad manager says.
#include <functional>

#include "publishing/android_apk_sdk.h"

namespace capy {

class DesktopVideoSDK : public ORN::ADFrame::AndroidApkSDK {
  public:
    static constexpr float kVideoSeconds = 1.5f;  // game time a video "plays" without a store
    static constexpr const char* kPlayingText = "视频播放中…";

    // Shows the playing toast and asks the store of the channel (or the local timer) for the video.
    void Reward(std::function<void()> rewardSuccess) override;
    // True while a video plays (until its answer, or its end without a store).
    bool playing() const { return playing_; }
    // Videos that paid so far.
    int videosWatched() const { return watched_; }

    // Makes the adapter on its own surviving object and sets it as the ad manager's current SDK,
    // unless an adapter is already set or the ad configuration is missing. Answers the adapter in
    // force (ours or the one found), or nullptr without a configuration.
    static ORN::ADFrame::ADSDK* InstallIfNoneSet();

  private:
    // Sends the video message of the current channel's store; false when there is no route.
    bool PlayThroughStore(const std::function<void()>& reward);
    void Pay(const std::function<void()>& reward);
    void Finish();

    std::function<void()> pending_;  // the local video's reward
    bool playing_ = false;
    int watched_ = 0;
};

}  // namespace capy
