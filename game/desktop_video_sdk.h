#pragma once
// DesktopVideoSDK: the rewarded-video adapter of desktop builds, where no store SDK exists. A video
// "plays" as a 1.5 s toast "视频播放中…"; when it ends the reward runs once, in a later frame on the
// main thread, never inside Reward. As with the store adapters, one video plays at a time: a request
// while one plays replaces its reward and starts the video again.
#include <functional>

#include "publishing/ad_sdk.h"

namespace capy {

class DesktopVideoSDK : public ORN::ADFrame::ADSDK {
  public:
    static constexpr float kVideoSeconds = 1.5f;  // game time a video "plays"
    static constexpr const char* kPlayingText = "视频播放中…";

    // Shows the playing toast and grants `rewardSuccess` kVideoSeconds later.
    void Reward(std::function<void()> rewardSuccess) override;
    // True while a video plays.
    bool playing() const { return static_cast<bool>(pending_); }
    // Videos finished so far.
    int videosWatched() const { return watched_; }

    // Makes the adapter on its own surviving object and sets it as the ad manager's current SDK,
    // unless an adapter is already set. Answers the adapter in force (ours or the one found).
    static ORN::ADFrame::ADSDK* InstallIfNoneSet();

  private:
    void Finish();

    std::function<void()> pending_;
    int watched_ = 0;
};

}  // namespace capy
