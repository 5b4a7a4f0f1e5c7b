/*
 * Checks a date-time value that carries a UTC offset: its saved text form, what the parser
 * refuses, calendar arithmetic, and the clocks that supply the current time. Expected values are
 * built from parts through one helper, then compared as text, since text shows both the local time
 * and the offset. The tests keep no shared state; the last one replaces the current clock, but
 * only inside a block.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "engine/core/date_time.h"

namespace {

using eng::DateTime;

// The fraction counts ten-millionths of a second (1'000'000 prints as ".1") and the offset is in
// minutes, so 8 * 60 means +08:00. Refused parts record a failure and yield a default DateTime, so
// a table of cases can still be built.
DateTime At(int y, int mo, int d, int h, int mi, int s, int64_t frac, int off) {
    auto t = DateTime::FromParts(y, mo, d, h, mi, s, frac, off);
    EXPECT_TRUE(t.has_value());
    return t.value_or(DateTime{});
}

TEST(DateTime, WritesTheSavedFormAndReadsItBackExactly) {
    struct Case {
        DateTime t;
        const char* text;
    };
    // The fraction has seven digits with trailing zeros cut: 500'000 is 0500000 and prints ".05",
    // 1 prints ".0000001", and 0 drops the point as well.
    const Case cases[] = {
        {At(2024, 5, 1, 9, 30, 0, 0, 8 * 60), "2024-05-01T09:30:00+08:00"},
        {At(2024, 5, 1, 9, 30, 0, 1'000'000, 8 * 60), "2024-05-01T09:30:00.1+08:00"},
        {At(2024, 5, 1, 9, 30, 0, 500'000, 0), "2024-05-01T09:30:00.05+00:00"},
        {At(2023, 12, 31, 23, 59, 59, 1'234'567, -(5 * 60 + 30)), "2023-12-31T23:59:59.1234567-05:30"},
        {At(2024, 2, 29, 0, 0, 1, 1, 14 * 60), "2024-02-29T00:00:01.0000001+14:00"},
        {At(2024, 2, 29, 12, 0, 0, 9'999'990, -12 * 60), "2024-02-29T12:00:00.999999-12:00"},
        {At(1, 1, 1, 0, 0, 0, 0, 0), "0001-01-01T00:00:00+00:00"},
        {At(9999, 12, 31, 23, 59, 59, 9'999'999, 45), "9999-12-31T23:59:59.9999999+00:45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.t.ToString(), c.text);
        auto back = DateTime::Parse(c.text);
        ASSERT_TRUE(back.has_value());
        // Plain equality also holds for one instant at two offsets, as CalendarHelpers shows, so
        // on its own it would not notice a lost offset.
        EXPECT_TRUE(back->IdenticalTo(c.t));
        EXPECT_EQ(back->ToString(), c.text);
    }
}

TEST(DateTime, ParseRefusesWhatIsNotTheForm) {
    for (const char* bad : {"", "2024-05-01", "2024-05-01 09:30:00+08:00", "2024-13-01T00:00:00+00:00",
                            "2023-02-29T00:00:00+00:00", "2024-04-31T00:00:00+00:00", "2024-05-01T24:00:00+00:00",
                            "2024-05-01T09:60:00+00:00", "2024-05-01T09:30:00.+08:00",
                            "2024-05-01T09:30:00.12345678+08:00", "2024-05-01T09:30:00+0800",
                            "2024-05-01T09:30:00+15:00", "2024-05-01T09:30:00+08:00x", "24-05-01T09:30:00+08:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DateTime::Parse(bad).has_value());
    }
    // Other writers' UTC forms read as offset zero.
    for (const char* utc : {"2024-05-01T09:30:00Z", "2024-05-01T09:30:00"}) {
        auto t = DateTime::Parse(utc);
        ASSERT_TRUE(t.has_value()) << utc;
        EXPECT_EQ(t->ToString(), "2024-05-01T09:30:00+00:00");
    }
}

TEST(DateTime, CalendarHelpers) {
    const DateTime noon = At(2024, 2, 28, 12, 0, 0, 0, 8 * 60);
    EXPECT_EQ(noon.AddDays(1).ToString(), "2024-02-29T12:00:00+08:00");
    EXPECT_EQ(noon.AddDays(2).ToDateString(), "2024-03-01");
    // 36 hours back from noon on the 28th is midnight starting the 27th; the remaining half hour
    // lands on the 26th at 23:30.
    EXPECT_EQ(noon.AddHours(-36.5).ToString(), "2024-02-26T23:30:00+08:00");
    EXPECT_EQ(noon.dayOfWeek(), 3);  // a Wednesday
    EXPECT_EQ(noon.AddDays(3).dayOfWeek(), 6);

    struct Span {
        double hours;
        int wholeDays;
    };
    // Whole days are cut toward zero, not rounded or floored: 47.9 hours give 1, and -25 hours
    // give -1 where flooring would give -2.
    for (const Span s : {Span{23.0, 0}, Span{23.999, 0}, Span{24.0, 1}, Span{47.9, 1}, Span{-23.0, 0}, Span{-25.0, -1}}) {
        SCOPED_TRACE(s.hours);
        EXPECT_EQ(eng::WholeDaysBetween(noon, noon.AddHours(s.hours)), s.wholeDays);
        EXPECT_NEAR(eng::HoursBetween(noon, noon.AddHours(s.hours)), s.hours, 1e-6);
    }

    // The same instant seen at two offsets: equal instants, different local dates.
    const DateTime lateUtc = At(2024, 5, 1, 20, 0, 0, 0, 0);
    const DateTime inShanghai = lateUtc.ToOffset(8 * 60);
    EXPECT_EQ(inShanghai.ToString(), "2024-05-02T04:00:00+08:00");
    EXPECT_EQ(lateUtc, inShanghai);
    EXPECT_DOUBLE_EQ(eng::HoursBetween(lateUtc, inShanghai), 0.0);
    EXPECT_FALSE(eng::SameDate(lateUtc, inShanghai));
    // Date() drops the time of day: 23.9 hours after it is 23:54 on the same date, and 24 hours is
    // already the next one.
    EXPECT_TRUE(eng::SameDate(inShanghai, inShanghai.Date().AddHours(23.9)));
    EXPECT_FALSE(eng::SameDate(inShanghai, inShanghai.Date().AddHours(24)));
    EXPECT_LT(lateUtc, lateUtc.AddTicks(1));
}

TEST(DateTime, SystemClockCarriesTheMachineOffsetAndTestsCanOverrideIt) {
    const DateTime now = eng::SystemClock().Now();
    const std::time_t secs = std::time(nullptr);
    std::tm local{};
    localtime_r(&secs, &local);
    // Only offset and year are compared, because the two clocks are read at slightly different
    // moments. tm_gmtoff is in seconds, hence the division.
    EXPECT_EQ(now.offsetMinutes(), local.tm_gmtoff / 60);
    EXPECT_EQ(now.year(), local.tm_year + 1900);
    auto back = DateTime::Parse(now.ToString());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->IdenticalTo(now));

    eng::ManualClock manual(At(2024, 5, 1, 9, 0, 0, 0, 480));
    {
        eng::ScopedClock scope(manual);
        // The clock advances after it was installed, so the scope must refer to this very object
        // and not to the time it showed on entry.
        manual.AdvanceHours(24);
        EXPECT_EQ(eng::Clock::Current().Now().ToString(), "2024-05-02T09:00:00+08:00");
    }
    EXPECT_NE(&eng::Clock::Current(), &manual);
}

}  // namespace
