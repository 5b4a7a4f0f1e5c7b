#include "ui/rewarded_video.h"

#include <utility>

#include "engine/core/log.h"

namespace capy {
namespace {

RewardedVideoShow& Service() {
    static RewardedVideoShow service;
    return service;
}

}  // namespace

void SetRewardedVideoService(RewardedVideoShow show) {
    Service() = std::move(show);
}

void ShowRewardedVideo(std::function<void()> rewardSuccess) {
    if (!Service()) {
        eng::Log::Warning("[UI] a rewarded video was asked for, but no ad service is installed");
        return;
    }
    Service()(std::move(rewardSuccess));
}

}  // namespace capy
