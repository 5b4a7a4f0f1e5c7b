#include "ui/rewarded_video.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace capy {
namespace {

// In the world's context, so the service goes with the world that installed it.
struct RewardedVideoState {
    RewardedVideoShow service;
};

RewardedVideoShow& Service() {
    return eng::World::Current().context().Get<RewardedVideoState>().service;
}

}  // namespace

void SetRewardedVideoService(RewardedVideoShow show) {
    Service() = std::move(show);
}

void ShowRewardedVideo(std::function<void()> rewardSuccess) {
    // A copy: the service may install another while it runs.
    RewardedVideoShow show = Service();
    if (!show) {
        eng::Log::Warning("[UI] a rewarded video was asked for, but no ad service is installed");
        return;
    }
    show(std::move(rewardSuccess));
}

}  // namespace capy
