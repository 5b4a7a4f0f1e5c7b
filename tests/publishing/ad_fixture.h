#pragma once
// A world for the ad manager and its limits: the publishing root and (optionally) the store
// simulator of the bridge fixture, a settable calendar clock (a Wednesday, 10:00 at +08:00 unless a
// test moves it), the dialog templates, and helpers to start a manager with a configuration made in
// code or with asset files of the test's own.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/date_time.h"
#include "engine/resources/resources.h"
#include "publishing/ad_limit.h"
#include "publishing/ad_mgr.h"
#include "publishing/ad_param.h"
#include "publishing/remote_ad_limits.h"
#include "publishing/selected_dates_script_object.h"
#include "tests/publishing/bridge_fixture.h"
#include "ui/hud_mgr.h"
#include "ui/ui_templates.h"

namespace adtest {

using namespace ORN::ADFrame;

// Local time at +08:00.
inline eng::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *eng::DateTime::FromParts(y, mo, d, h, mi, s, 0, 8 * 60);
}
// 2025-06-04 is a Wednesday, 2025-06-07 a Saturday.
inline eng::DateTime Wednesday(int h, int mi = 0, int s = 0) {
    return At(2025, 6, 4, h, mi, s);
}
inline eng::DateTime Saturday(int h, int mi = 0, int s = 0) {
    return At(2025, 6, 7, h, mi, s);
}

class AdTest : public bridgetest::BridgeTest {
  protected:
    AdTest() : clock(Wednesday(10)), scopedClock(clock), assetsRoot(eng::Resources::Root()) {
        capy::RegisterUiTemplates();
    }
    ~AdTest() override {
        if (changedRoot_) eng::Resources::SetRoot(assetsRoot);
    }

    // A configuration with one AdParam of `platform` and limit rule `rule`, every limit switched off
    // and the limit dates in the past; `edit` changes it further.
    static std::shared_ptr<AdParamScriptObject> Config(
        Platform platform, ADLimitType rule = ADLimitType::正常屏蔽,
        const std::function<void(AdParamScriptObject&)>& edit = {}) {
        auto so = std::make_shared<AdParamScriptObject>();
        so->limitTime = SerializableDateTime(2024, 1, 1);
        so->limitTime_treasure = SerializableDateTime(2024, 1, 1);
        so->adParams[0].adName = "测试";
        so->adParams[0].platform = platform;
        so->adParams[0].ADLimitType = rule;
        if (edit) edit(*so);
        return so;
    }

    // A manager given `config` (and `dates`) before its creation, as a designer would.
    ADMgr* StartManager(std::shared_ptr<const AdParamScriptObject> config,
                        std::shared_ptr<const SelectedDatesScriptObject> dates =
                            std::make_shared<SelectedDatesScriptObject>()) {
        eng::BuildScope scope(world());
        auto* m = world().CreateObject("ADMgr")->AddComponent<ADMgr>();
        m->adParamSO = std::move(config);
        m->selectedDatesSO = std::move(dates);
        return m;
    }

    // Loads assets from a folder of this test's own from now on; `files` maps names to contents.
    void UseAssets(const std::map<std::string, std::string>& files) {
        const auto dir = tempDir() / "assets";
        std::filesystem::create_directories(dir);
        for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
        eng::Resources::SetRoot(dir);
        changedRoot_ = true;
    }

    // Runs frames until `done` holds; real time passes only so a loopback peer can answer.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    eng::ManualClock clock;
    eng::ScopedClock scopedClock;
    const std::filesystem::path assetsRoot;

  private:
    bool changedRoot_ = false;
};

}  // namespace adtest
