// The normal limits on the settable clock: the date limits to the second, working days and hours
// with their boundaries, the special dates, the IP-location lookup against a real local HTTP
// server, the strategy's three answers and LimitObject.
#include <gtest/gtest.h>

#include "engine/core/log_excerpt.h"
#include "publishing/limit_object.h"
#include "publishing/nomal_ad_limit.h"
#include "tests/publishing/ad_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using namespace adtest;
using capytest::HttpTestServer;

// The base fixture supplies the settable clock, the captured log and the test world that the cases
// below use, so a test can fix the moment and then read what a check logged.
class AdLimitTest : public AdTest {
  protected:
    // The shared state as the configuration `so` sets it, without a manager.
    static void Load(const AdParamScriptObject& so) { ADLimit::GetParamData(so); }
};

// Two independent limits are loaded once and then asked at several moments. The checks read the
// clock at the time of the call, so moving the clock is enough and no second Load is needed.
TEST_F(AdLimitTest, TheDateLimitsHoldUntilTheirSecond) {
    auto so = Config(Platform::Android, ADLimitType::正常屏蔽, [](AdParamScriptObject& s) {
        s.limitTime = SerializableDateTime(Wednesday(12, 0, 0));
        s.limitTime_treasure = SerializableDateTime(Wednesday(12, 0, 30));
    });
    Load(*so);
    struct Case {
        eng::DateTime now;
        bool adsLimited;
        bool treasureLimited;
    };
    // A limit holds strictly before its second: 11:59:59 is limited, while 12:00:00 itself is
    // already free. The thirty seconds between the two dates show that one limit can end while the
    // other still holds.
    for (const Case& c : {Case{Wednesday(11, 59, 59), true, true}, Case{Wednesday(12, 0, 0), false, true},
                          Case{Wednesday(12, 0, 29), false, true}, Case{Wednesday(12, 0, 30), false, false},
                          Case{At(2026, 1, 1), false, false}}) {
        SCOPED_TRACE(c.now.ToString());
        clock.Set(c.now);
        // The count below is taken per moment, so lines from the previous case must go first.
        log.Clear();
        EXPECT_EQ(ADLimit::IsLimitTime(), c.adsLimited);
        EXPECT_EQ(ADLimit::IsLimitOver_treasure(), c.treasureLimited);
        // A limit that holds writes one line and one that is over writes none, so the two expected
        // booleans add up to the line count: 2 at 11:59:59, 1 at 12:00:00 and 0 at 12:00:30.
        EXPECT_EQ(log.Count("ORN_AD_Frame - NormalDate"), int(c.adsLimited) + int(c.treasureLimited));
    }
    // The limit is an instant: the same moment read at another offset compares the same.
    clock.Set(Wednesday(11, 59, 59).ToOffset(0));
    EXPECT_TRUE(ADLimit::IsLimitTime());
    clock.Set(Wednesday(12, 0, 0).ToOffset(-300));
    // This is the instant of the 12:00:00 case, at which the limit was over, so the answer must
    // stay false however early the clock face reads at the other offset.
    EXPECT_FALSE(ADLimit::IsLimitTime());
}

// An unusable date must end up as no limit at all. If it counted as a limit that never ends, a
// typing mistake in the configuration would withhold adverts for good.
TEST_F(AdLimitTest, AConfigurationWithoutADateDoesNotLimit) {
    auto so = Config(Platform::Android, ADLimitType::正常屏蔽, [](AdParamScriptObject& s) {
        s.limitTime = SerializableDateTime();                      // never filled in
        s.limitTime_treasure = SerializableDateTime(2025, 2, 30);  // no such day
    });
    Load(*so);
    // The complaint comes from loading, before any check is asked, and once for each of the two
    // date fields.
    EXPECT_EQ(log.Count("不是有效日期"), 2);
    // The checks are asked a second after loading, so the result does not hang on the clock
    // standing at the very moment the configuration was read.
    clock.AdvanceSeconds(1);
    EXPECT_FALSE(ADLimit::IsLimitTime());
    EXPECT_FALSE(ADLimit::IsLimitOver_treasure());
}

TEST_F(AdLimitTest, SecondsSince1970CountTheInstant) {
    EXPECT_EQ(ADLimit::ToUnixEpochDate(*eng::DateTime::FromParts(1970, 1, 1)), 0);
    EXPECT_EQ(ADLimit::ToUnixEpochDate(At(1970, 1, 1, 8)), 0) << "08:00 at +08:00 is midnight UTC";
    // Midnight UTC on that day is 1704067200. Midnight at +08:00 comes 28800 seconds earlier,
    // which gives 1704038400.
    EXPECT_EQ(ADLimit::ToUnixEpochDate(At(2024, 1, 1)), 1704038400);
    // A fraction past 23:59:59 lies less than one second before zero. The result is rounded down
    // to -1; cutting the fraction off toward zero would give 0 and merge this second with the
    // first one of 1970.
    EXPECT_EQ(ADLimit::ToUnixEpochDate(*eng::DateTime::FromParts(1969, 12, 31, 23, 59, 59, 5'000'000)), -1);
}

// Working time needs the switch on, a day from Monday to Friday, an hour not before the start's
// hour, and a time not past the end's minute. The rows move one of these at a time around its
// edge.
TEST_F(AdLimitTest, WorkingTimeHasThePublishersBoundaries) {
    struct Case {
        eng::DateTime now;
        time_h_m start, end;
        bool open;
        bool working;
    };
    const time_h_m seven(7, 0), nineteen(19, 0);
    // The end minute belongs to working time with all its seconds: with an end of 19:00, 19:00:59
    // still counts and 19:01:00 does not. Unlike the start, the end does use its minutes, so an
    // end of 18:30 excludes 18:45.
    const Case cases[] = {
        {Wednesday(6, 59, 59), seven, nineteen, true, false},
        {Wednesday(7, 0, 0), seven, nineteen, true, true},
        {Wednesday(19, 0, 0), seven, nineteen, true, true},
        {Wednesday(19, 0, 59), seven, nineteen, true, true},
        {Wednesday(19, 1, 0), seven, nineteen, true, false},
        {Wednesday(23, 0, 0), seven, nineteen, true, false},
        {Saturday(10, 0, 0), seven, nineteen, true, false},
        {At(2025, 6, 8, 10), seven, nineteen, true, false},   // Sunday
        {At(2025, 6, 6, 18), seven, nineteen, true, true},    // Friday
        {At(2025, 6, 2, 7, 0), seven, nineteen, true, true},  // Monday
        {Wednesday(10, 0, 0), seven, nineteen, false, false},
        // The start's minutes are not consulted: 7:30 still counts 07:00 as working.
        {Wednesday(7, 0, 0), time_h_m(7, 30), nineteen, true, true},
        {Wednesday(18, 45, 0), seven, time_h_m(18, 30), true, false},
        {Wednesday(18, 30, 59), seven, time_h_m(18, 30), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString() + " " + std::to_string(c.start.hour) + ":" +
                     std::to_string(c.start.minute) + "-" + std::to_string(c.end.hour) + ":" +
                     std::to_string(c.end.minute));
        // The configuration is built and loaded anew for each row because the switch and the hours
        // are part of the loaded state, whereas the time of day is read from the clock.
        auto so = Config(Platform::Android, ADLimitType::正常屏蔽, [&](AdParamScriptObject& s) {
            s.LimitWorkingTimeOpen = c.open;
            s.limitStrategy.start = c.start;
            s.limitStrategy.end = c.end;
        });
        Load(*so);
        clock.Set(c.now);
        log.Clear();
        EXPECT_EQ(ADLimit::IsWorkingTime(), c.working);
        // The line is written just when the answer is true, so its absence is checked as well as
        // its presence.
        EXPECT_EQ(log.Contains("ORN_AD_Frame - Time"), c.working);
    }
}

TEST_F(AdLimitTest, TodaysSpecialDateIsTheFirstWithAType) {
    auto dates = std::make_shared<SelectedDatesScriptObject>();
    dates->AddDate(SerializableDateTime(2025, 6, 3), 5);  // yesterday
    dates->AddDate(SerializableDateTime(2025, 6, 4), 0);
    dates->AddDate(SerializableDateTime(2025, 6, 4), 2);
    dates->AddDate(SerializableDateTime(2025, 6, 4), 3);
    ADLimit::selectedDatesSO() = dates;
    clock.Set(Wednesday(23, 59, 59));
    EXPECT_EQ(ADLimit::TodayEnforceAdType(), 2);
    EXPECT_TRUE(log.Contains(" AD - Special Date2"));
    clock.Set(At(2025, 6, 5));
    EXPECT_EQ(ADLimit::TodayEnforceAdType(), 0);
    ADLimit::selectedDatesSO().reset();
    EXPECT_EQ(ADLimit::TodayEnforceAdType(), 0);
}

TEST_F(AdLimitTest, TheNormalStrategyWithholdsByDateWorkingTimeAndPlace) {
    struct Case {
        const char* name;
        bool dateLimit, workingTime, blockedPlace, hasTreasure;
        bool ads, treasure;
    };
    // The treasure is withheld only when the date limit and the working time both hold.
    const Case cases[] = {
        {"nothing holds", false, false, false, true, true, true},
        {"date limit", true, false, false, true, false, true},
        {"working time", false, true, false, true, false, true},
        {"date limit and working time", true, true, false, true, false, false},
        {"blocked place", false, false, true, true, false, false},
        {"no treasure", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        auto* limit = world().CreateObject("limit")->AddComponent<NomalADLimit>();
        limit->OnInit(Config(Platform::Android, ADLimitType::正常屏蔽,
                             [&](AdParamScriptObject& s) {
                                 if (c.dateLimit) s.limitTime = SerializableDateTime(2030, 1, 1);
                                 s.LimitWorkingTimeOpen = c.workingTime;
                                 s.HasTreasure = c.hasTreasure;
                             }),
                      nullptr);
        if (c.blockedPlace) {
            ADLimit::LimitLocationOpen() = true;
            ADLimit::isAdInit() = true;
            ADLimit::isLimitLocation() = true;
        }
        EXPECT_EQ(limit->CanShowBanner(), c.ads);
        EXPECT_EQ(limit->CanShowOtherNative(), c.ads);
        EXPECT_EQ(limit->CanShowTreasure(), c.treasure);
    }
}

class LocationLimitTest : public AdLimitTest {
  protected:
    // A manager whose normal limits block places of `list`, asking the local server.
    ADMgr* StartWithLocation(ADLocalEnum list = ADLocalEnum::少量地区屏蔽) {
        ADLimit::locationServer() = server.Url("/");
        return StartManager(Config(Platform::VivoRpk, ADLimitType::正常屏蔽, [&](AdParamScriptObject& s) {
            s.LimitLocationOpen = true;
            s.LimitLocationType = list;
        }));
    }
    HttpTestServer server;
};

TEST_F(LocationLimitTest, ABlockedCityInTheAnswerWithholdsBannersNativesAndTreasureForTheRun) {
    server.Route("/getIp", {200, R"({"ip":"113.108.0.1","region":"广东省","city":"广州市","isp":"电信"})"});
    ADMgr* m = StartWithLocation();
    // Until the answer arrives the location counts as blocked.
    EXPECT_FALSE(m->CanShowTreasure());
    EXPECT_TRUE(log.Contains("广告初始化失败"));
    ASSERT_TRUE(PumpUntil([] { return ADLimit::isAdInit(); }));
    EXPECT_EQ(server.targetsSeen(), std::vector<std::string>{"/getIp"});
    EXPECT_TRUE(ADLimit::isLimitLocation());

    log.Clear();
    m->ShowBanner();
    m->ShowNative(NativeType::Other);
    EXPECT_FALSE(m->CanShowTreasure());
    EXPECT_FALSE(log.Contains("请求调用"));
    EXPECT_TRUE(log.Contains("ORN_AD_Frame - Pos"));
    m->ShowNative(NativeType::Pause);
    EXPECT_TRUE(log.Contains("请求调用Pause原生"));

    // For the rest of the run: an hour later, with no second lookup.
    clock.AdvanceHours(1);
    TickSeconds(5.0);
    EXPECT_FALSE(ADMgr::CurLimit()->CanShowBanner());
    EXPECT_TRUE(ADMgr::CurLimit()->CheckLimitLocalition());
    EXPECT_EQ(server.requestsSeen(), 1);
}

TEST_F(LocationLimitTest, EachListBlocksItsOwnPlaces) {
    struct Case {
        ADLocalEnum list;
        std::string answer;
        bool blocked;
    };
    const Case cases[] = {
        {ADLocalEnum::少量地区屏蔽, "北京市 海淀区", true},
        {ADLocalEnum::少量地区屏蔽, "湖南省长沙市", false},
        {ADLocalEnum::少量地区屏蔽加部分屏蔽, "湖南省长沙市", true},
        {ADLocalEnum::少量地区屏蔽加部分屏蔽, "河北省石家庄市", false},
        {ADLocalEnum::大量地区屏蔽, "河北省石家庄市", true},
        {ADLocalEnum::大量地区屏蔽, "广东省佛山市", true},  // the province itself is listed
        {ADLocalEnum::大量地区屏蔽, "广州", false},
        {ADLocalEnum::少量地区屏蔽, "", false},
        {ADLocalEnum::少量地区屏蔽, std::string("\xff\xfe\0\x01", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ADLocalEnumName(c.list) + " / " + eng::LogExcerpt(c.answer));
        ResetWorld();
        server.Route("/getIp", {200, c.answer});
        StartWithLocation(c.list);
        ASSERT_TRUE(PumpUntil([] { return ADLimit::isAdInit(); }));
        EXPECT_EQ(ADLimit::isLimitLocation(), c.blocked);
        EXPECT_EQ(ADLimit::IsLimitLocation(), c.blocked);
    }
}

TEST_F(LocationLimitTest, AFailedLookupWithholdsLocationLimitedAdvertsAndIsNotRepeated) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* errorPart;
    };
    const Case cases[] = {
        {"an error status",
         [&] {
             server.Route("/getIp", {500, "北京市 down"});
         },
         "500"},
        {"an answer too long",
         [&] {
             server.Route("/getIp", {200, std::string(ADLimit::kMaxAnswerBytes + 1, 'x')});
         },
         "longer than"},
        {"nobody listening",
         [&] {
             ADLimit::locationServer() = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort());
         },
         "onnect"},
        {"no address configured", [&] { ADLimit::locationServer().clear(); }, "Unsupported URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        log.Clear();
        ADLimit::locationServer() = server.Url("/");
        c.arrange();
        auto* limit = world().CreateObject("limit")->AddComponent<NomalADLimit>();
        limit->OnInit(Config(Platform::Android, ADLimitType::正常屏蔽,
                             [](AdParamScriptObject& s) { s.LimitLocationOpen = true; }),
                      nullptr);
        ASSERT_TRUE(PumpUntil([&] { return log.Contains(eng::LogLevel::Error, c.errorPart); }));
        EXPECT_FALSE(ADLimit::isAdInit());
        EXPECT_FALSE(limit->CanShowBanner());
        EXPECT_FALSE(limit->CanShowTreasure());
        EXPECT_TRUE(log.Contains("广告初始化失败"));
        const int requests = server.requestsSeen();
        limit->CheckLimitLocalition();
        TickFrames(10);
        EXPECT_EQ(server.requestsSeen(), requests) << "the lookup runs once per run";
    }
}

TEST_F(LocationLimitTest, WithLocationBlockingOffNothingIsAsked) {
    ADLimit::locationServer() = server.Url("/");
    ADMgr* m = StartManager(Config(Platform::VivoRpk));
    TickFrames(10);
    EXPECT_EQ(server.requestsSeen(), 0);
    EXPECT_TRUE(m->CanShowTreasure());
    EXPECT_FALSE(ADLimit::IsLimitLocation());
    EXPECT_FALSE(log.Contains("广告初始化失败"));
}

TEST_F(AdLimitTest, ALimitObjectHidesItselfWhenItsChecksHold) {
    struct Case {
        const char* name;
        bool location, workingTime, time, treasure;
        bool withManager;
        bool hidden;
    };
    const Case cases[] = {
        {"location unknown", true, false, false, false, true, true},
        {"working time", false, true, false, false, true, true},
        {"date limit", false, false, true, false, true, true},
        {"treasure date limit", false, false, false, true, true, true},
        {"nothing asked", false, false, false, false, true, false},
        {"date checks without a manager", false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        ADLimit::locationServer() = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort());
        auto so = Config(Platform::VivoRpk, ADLimitType::正常屏蔽, [](AdParamScriptObject& s) {
            s.LimitLocationOpen = true;
            s.LimitWorkingTimeOpen = true;
            s.limitTime = SerializableDateTime(2030, 1, 1);
            s.limitTime_treasure = SerializableDateTime(2030, 1, 1);
        });
        if (c.withManager)
            StartManager(so);
        else
            Load(*so);
        eng::GameObject* o = world().CreateObject("chest");
        auto* lo = o->AddComponent<LimitObject>();
        lo->useLocationLimit = c.location;
        lo->useWorkingTimeLimit = c.workingTime;
        lo->useTimeLimit = c.time;
        lo->useTreasureLimit = c.treasure;
        EXPECT_TRUE(o->activeSelf()) << "checked when first active, not at creation";
        Tick();
        EXPECT_EQ(o->activeSelf(), !c.hidden);
    }
}

}  // namespace
