// What the subsystems share lives in the world: a new world (a new run) starts from the defaults,
// whatever the last one left, and a world going does not take another world's state with it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "music/spectrum_view.h"
#include "progress/power_manager.h"
#include "publishing/ad_limit.h"
#include "publishing/ad_mgr.h"
#include "publishing/game_entry.h"
#include "publishing/loop_banner_btn.h"
#include "publishing/orn_debug.h"
#include "publishing/platform_message.h"
#include "publishing/remote_ad_limits.h"
#include "tests/support/test_world.h"
#include "ui/hud_mgr.h"

namespace {

using namespace ORN;
using namespace ORN::ADFrame;

// One row is one piece of shared state: a change that moves it off its default and a check for
// that default. Both go through the static accessors each time they run and keep no reference, so
// the same row can be asked again after the world has been replaced.
struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> atDefault;
};

// Every change has to land on a value other than the default, or the rows prove nothing. The two
// getGGType rows start at 1 and 0, so both are set to 9.
const Case kCases[] = {
    {"store channel", [] { PlatformMessage::mChannel() = PlatformMessage::PLATFORM_HUAWEI; },
     [] { return PlatformMessage::mChannel() == PlatformMessage::PLATFORM_EDITOR; }},
    {"remote switch", [] { PlatformMessage::mNetSwitch() = true; },
     [] { return !PlatformMessage::mNetSwitch(); }},
    {"location answer", [] { ADLimit::isAdInit() = ADLimit::isLimitLocation() = true; },
     [] { return !ADLimit::isAdInit() && !ADLimit::isLimitLocation(); }},
    {"service address", [] { ADLimit::locationServer() = "http://x"; },
     [] { return ADLimit::locationServer().empty(); }},
    {"banner loop time", [] { ADMgr::LoopBannerTime() = 5.0f; },
     [] { return ADMgr::LoopBannerTime() == 30.0f; }},
    {"native count", [] { ADMgr::OtherNativeShowTimer() = 1; },
     [] { return ADMgr::OtherNativeShowTimer() == 0; }},
    {"ad event", [] { ADMgr::OnRewardShow().AddListener([] {}); },
     [] { return ADMgr::OnRewardShow().size() == 0; }},
    {"remote level (start 1)", [] { QvADLimit::getGGType() = 9; },
     [] { return QvADLimit::getGGType() == 1; }},
    {"remote level (start 0)", [] { RnAdLimit::getGGType() = 9; },
     [] { return RnAdLimit::getGGType() == 0; }},
    {"banner loop started", [] { LoopBannerBtn::hasLoop() = true; },
     [] { return !LoopBannerBtn::hasLoop(); }},
    {"power dialog hook", [] { capy::PowerManager::showDialog() = [](capy::PowerAdOffer) {}; },
     [] { return !capy::PowerManager::showDialog(); }},
    {"spectrum view", [] { capy::SpectrumView::debugView() = true; },
     [] { return !capy::SpectrumView::debugView(); }},
    {"framework log flag", [] { Debug::ShowORN_Debug() = false; }, [] { return Debug::ShowORN_Debug(); }},
};

class SharedState : public capytest::TestWorld {};

TEST_F(SharedState, ANewWorldStartsFromTheDefaults) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The checks on either side of change() show that the row starts untouched and that the
        // change is visible. Without them a change that did nothing would still pass the last
        // check.
        ASSERT_TRUE(c.atDefault());
        c.change();
        ASSERT_FALSE(c.atDefault());
        ResetWorld();
        EXPECT_TRUE(c.atDefault());
    }
}

TEST_F(SharedState, AWorldMadeAndGoneMeanwhileLeavesTheFirstOnesState) {
    // All rows are changed before the second world exists, so a leak in either direction shows up
    // under the row's name.
    for (const Case& c : kCases) c.change();
    {
        // From here to the closing brace the accessors must answer for this world. Its destruction
        // there has to bring the first world's values back into reach, which the last loop checks.
        eng::World offline;  // as the stage's offline render makes one
        for (const Case& c : kCases) EXPECT_TRUE(c.atDefault()) << c.name;
    }
    for (const Case& c : kCases) EXPECT_FALSE(c.atDefault()) << c.name;
}

}  // namespace
