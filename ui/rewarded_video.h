#pragma once
// Rewarded videos as the screens below the publishing layer ask for them (the power and ticket
// offers of the lobby). The publishing layer's ad manager installs the service when it starts;
// `rewardSuccess` runs once the video has been watched. The service belongs to the current world:
// a fresh world has none.
#include <functional>

namespace capy {

using RewardedVideoShow = std::function<void(std::function<void()> rewardSuccess)>;

// Installs the service; an empty function removes it.
void SetRewardedVideoService(RewardedVideoShow show);
// Asks the installed service for a video. Without one nothing can pay: one warning, nothing runs.
void ShowRewardedVideo(std::function<void()> rewardSuccess);

}  // namespace capy
