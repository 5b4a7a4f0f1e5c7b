#pragma once
// DesktopVideoSDK: the rewarded-video adapter of desktop builds, where no store SDK exists. A video
// "plays" as the 1.5 s toast "视频播放中…"; its reward runs once per success, in a later frame on the
// main thread, never inside Reward.
//
// On a store channel with a video route (1 OPPO, 2 vivo, 3 Huawei, 5 Xiaomi) the request goes the
// way a phone build's does: the store component sends its video message (105, 205, 305, 505) to
// the Android side (the desktop store simulator) and the answer with result 1 pays the reward; any
// other result pays nothing. Without such a channel (0, 4) or store component, the adapter plays the
// video itself and pays when it ends. As with the stores, one video plays at a time: a request while
// one plays replaces its reward.
#include <functional>

#include "publishing/ad_sdk.h"

namespace capy {

class DesktopVideoSDK : public ORN::ADFrame::ADSDK {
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
    // unless an adapter is already set. Answers the adapter in force (ours or the one found).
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
