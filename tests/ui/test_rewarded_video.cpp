/*
 * Checks who may run a reward: ShowRewardedVideo hands the callback to the service set by
 * SetRewardedVideoService and does not call it itself, so a payout depends on the service calling
 * back. The installed service outlasts a single request, so it has to be removed explicitly or
 * dropped with the world.
 */
#include "ui/rewarded_video.h"

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace capytest {
namespace {

class RewardedVideoTest : public TestWorld {};

// Without an ad service nothing can pay: the request is dropped with a warning, never run as if watched.
TEST_F(RewardedVideoTest, WithoutAServiceARequestIsDroppedWithAWarning) {
    int paid = 0;
    capy::ShowRewardedVideo([&] { ++paid; });
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(log.Contains("no ad service is installed"));
}

TEST_F(RewardedVideoTest, TheInstalledServiceGetsTheRewardToRunOnceWatched) {
    std::function<void()> held;
    int asked = 0;
    capy::SetRewardedVideoService([&](std::function<void()> rewardSuccess) {
        ++asked;
        held = std::move(rewardSuccess);
    });
    int paid = 0;
    capy::ShowRewardedVideo([&] { ++paid; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(paid, 0) << "nothing before the video is watched";
    ASSERT_TRUE(held);
    held();
    EXPECT_EQ(paid, 1);

    // An empty function uninstalls the service. The next request reaches nobody, so asked stays at
    // 1.
    capy::SetRewardedVideoService({});
    capy::ShowRewardedVideo([&] { ++paid; });
    EXPECT_EQ(asked, 1) << "a removed service is asked no more";
}

TEST_F(RewardedVideoTest, AFreshWorldStartsWithoutTheService) {
    int asked = 0;
    capy::SetRewardedVideoService([&](std::function<void()>) { ++asked; });
    // The reset alone must drop the service; the test does not uninstall it.
    ResetWorld();
    int paid = 0;
    capy::ShowRewardedVideo([&] { ++paid; });
    EXPECT_EQ(asked, 0) << "the last world's service";
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(log.Contains("no ad service is installed"));
}

}  // namespace
}  // namespace capytest
