#pragma once
// ADLimit: the base of the ad limit strategies. Before the ad manager shows a banner, a periodic
// native or the treasure it asks its strategy (CanShowBanner, CanShowOtherNative, CanShowTreasure);
// rewarded videos and the pause and result natives are never limited.
//
// What every strategy shares lives in the world's context and is loaded once, when the manager starts its
// strategy (OnInit): the switches and dates of the ad configuration, the working hours, the special dates and
// the outcome of the one IP-location lookup of the run. Every time check reads the engine's calendar clock
// (eng::Clock::Current()), so a test sets the day and hour it needs.
//
// The three services (IP location, ad parameters, remote switch) are settings: base addresses such
// as "https://ads.example.com", joined with the paths the strategies use. Empty means none is
// configured; a request then fails with a log line and the strategy keeps its cautious state.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/date_time.h"
#include "engine/core/routine.h"
#include "publishing/ad_param.h"
#include "publishing/ad_types.h"
#include "publishing/selected_dates_script_object.h"

namespace ORN::ADFrame {

class ADLimit : public eng::Component {
  public:
    // ---- settings ----
    static std::string& locationServer() { return G().locationServer; }  // the IP-location service ("/getIp")
    static std::string& adParamServer() { return G().adParamServer; }    // the ad-parameter service
    static std::string& switchServer() { return G().switchServer; }      // the remote switch service
    // Seconds a service request may take before it counts as failed.
    static float& serviceTimeout() { return G().serviceTimeout; }
    // Longest answer read from a service; a longer one counts as a failed request.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr const char* kLocationPath = "/getIp";

    // ---- shared state, from the ad configuration ----
    static bool& BlackWhiteOpen() { return G().BlackWhiteOpen; }  // no rule reads it
    static bool& HasTreasure() { return G().HasTreasure; }
    static bool& LimitLocationOpen() { return G().LimitLocationOpen; }
    static bool& LimitWorkingTimeOpen() { return G().LimitWorkingTimeOpen; }
    // Adverts (and the treasure) are withheld until these moments. Until the configuration is read
    // they lie in the past.
    static eng::DateTime& limitTime() { return G().limitTime; }
    static eng::DateTime& limitTime_treasure() { return G().limitTime_treasure; }
    static time_h_m& limit_start() { return G().limit_start; }
    static time_h_m& limit_end() { return G().limit_end; }
    static ADFrame::Platform& platform() { return G().platform; }
    static ADLocalEnum& limitLocaltionType() { return G().limitLocaltionType; }
    static std::shared_ptr<const SelectedDatesScriptObject>& selectedDatesSO() { return G().selectedDatesSO; }
    static bool& isAdInit() { return G().isAdInit; }                // an IP-location answer has arrived
    static bool& isLimitLocation() { return G().isLimitLocation; }  // and it named a blocked place
    // The places blocked by each list, matched as plain text inside the location answer.
    static const std::map<ADLocalEnum, std::vector<std::string>> limitLocationDict;

    // ---- the strategy ----
    virtual bool CanShowBanner() { return canShowBanner; }
    virtual bool CanShowOtherNative() { return canShowOtherNative; }
    virtual bool CanShowTreasure() { return canShowTreasure; }
    // Keeps the special dates and copies the shared state from the configuration.
    virtual void OnInit(std::shared_ptr<const AdParamScriptObject> adParam,
                        std::shared_ptr<const SelectedDatesScriptObject> selectedDates);
    // Copies the switches, dates, working hours, location list and platform of `so`.
    static void GetParamData(const AdParamScriptObject& so);

    // ---- checks ----
    // True while limitTime lies in the future (whole seconds).
    static bool IsLimitTime();
    // True while limitTime_treasure lies in the future.
    static bool IsLimitOver_treasure();
    // True when location blocking is on and the lookup named a blocked place, has not answered yet,
    // or failed.
    static bool IsLimitLocation();
    // Starts the run's one IP-location lookup if location blocking is on and none has run; answers
    // isLimitLocation.
    bool CheckLimitLocalition();
    // Monday to Friday.
    static bool IsWorkingDay();
    // From limit_start's hour (its minute is not consulted) up to limit_end inclusive of its minute:
    // 7:00-19:00 is 07:00:00 up to 19:00:59.
    static bool IsWorkingHour();
    // Working-time blocking on, in the working hours of a working day.
    static bool IsWorkingTime();
    // The type of today's first special date with a type other than 0; 0 when none.
    static int TodayEnforceAdType();
    // `t` (a local date-time with its UTC offset) as seconds since 1970-01-01 UTC.
    static int64_t ToUnixEpochDate(const eng::DateTime& t);

    // The lookup: GET `url`; on an answer, isAdInit and (when it names a place of the configured
    // list) isLimitLocation. A failed request logs its error and changes nothing.
    eng::Routine GetLocationAndCheckLimit(std::string url);

    // `base` joined with `path` ("https://a.example/" + "/getIp" -> "https://a.example/getIp").
    static std::string JoinUrl(std::string_view base, std::string_view path);
    // Every shared value and setting back to its start (the ad manager does so when it goes).
    static void Reset();

  protected:
    bool canShowBanner = false;
    bool canShowOtherNative = false;
    bool canShowTreasure = false;

  private:
    // The shared values and settings, one block in the world's context.
    struct Globals {
        std::string locationServer, adParamServer, switchServer;
        float serviceTimeout = 10.0f;
        bool BlackWhiteOpen = true;
        bool HasTreasure = false;
        bool LimitLocationOpen = false;
        bool LimitWorkingTimeOpen = false;
        eng::DateTime limitTime;
        eng::DateTime limitTime_treasure;
        time_h_m limit_start;
        time_h_m limit_end;
        ADFrame::Platform platform = ADFrame::Platform::VivoApk;
        ADLocalEnum limitLocaltionType = ADLocalEnum::少量地区屏蔽;
        std::shared_ptr<const SelectedDatesScriptObject> selectedDatesSO;
        bool isAdInit = false;
        bool isLimitLocation = false;
        bool locationLookupStarted = false;  // the lookup runs once per run
    };
    static Globals& G();
};

}  // namespace ORN::ADFrame
