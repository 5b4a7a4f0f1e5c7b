/*
 * Keeps a date as local 100 ns ticks since 0001-01-01 plus an offset from UTC in minutes, and
 * converts to and from calendar fields and ISO 8601 style text. FromParts rejects bad fields, and
 * Parse relies on it for range checks, while FromTicks clamps instead. Calendar fields and
 * SameDate use local ticks; differences use UTC ticks. Clock::Current supplies the time source,
 * which Override can replace.
 */
#include "engine/core/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace eng {
namespace {

constexpr int64_t kDaysTo1970 = 719162;  // days from 0001-01-01 to 1970-01-01
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31T23:59:59.9999999

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last. 1970-01-01 becomes year 1969, day 306, and the final sum is 719468 - 719468
    // = 0.
    y -= m <= 2;
    // The -399 makes the division round down for negative years. Each era is 400 years, or 146097
    // days.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Gives the days before each month counted from March: April is (153 + 2) / 5 = 31, May is
    // (306 + 2) / 5 = 61.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, using the same March-based year. For z = 0 it finds era 4, year 369
// and day 306, which is month index 10, and so returns 1970-01-01.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the right year even on
    // the last day of a leap year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads exactly `n` decimal digits at `pos`.
bool Digits(std::string_view s, size_t& pos, int n, int& out) {
    // On failure `pos` does not move, but `out` may already have been changed.
    if (pos + n > s.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += n;
    return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// Pads with zeros on the left, so 7 at width 2 gives "07". Digits beyond `width` are dropped, and
// the buffer limits `width` to 8.
void Put(std::string& out, int v, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    out.append(buf, width);
}

const Clock* g_override = nullptr;

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, int offsetMinutes) {
    // The order matters: the month is checked before DaysInMonth uses it as a table index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (fractionTicks < 0 || fractionTicks >= kTicksPerSecond) return std::nullopt;
    if (offsetMinutes < -14 * 60 || offsetMinutes > 14 * 60) return std::nullopt;
    DateTime t;
    t.ticks_ = (DaysFromCivil(year, month, day) + kDaysTo1970) * kTicksPerDay + hour * kTicksPerHour +
               minute * kTicksPerMinute + second * kTicksPerSecond + fractionTicks;
    t.offset_ = offsetMinutes;
    return t;
}

DateTime DateTime::FromTicks(int64_t localTicks, int offsetMinutes) {
    DateTime t;
    t.ticks_ = std::clamp<int64_t>(localTicks, 0, kMaxTicks);
    t.offset_ = std::clamp(offsetMinutes, -14 * 60, 14 * 60);
    return t;
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    size_t p = 0;
    int y, mo, d, h, mi, se;
    if (!Digits(s, p, 4, y) || !Expect(s, p, '-') || !Digits(s, p, 2, mo) || !Expect(s, p, '-') ||
        !Digits(s, p, 2, d) || !Expect(s, p, 'T') || !Digits(s, p, 2, h) || !Expect(s, p, ':') ||
        !Digits(s, p, 2, mi) || !Expect(s, p, ':') || !Digits(s, p, 2, se))
        return std::nullopt;
    int64_t frac = 0;
    if (p < s.size() && s[p] == '.') {
        ++p;
        int n = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
            // One tick is the seventh decimal.
            if (++n > 7) return std::nullopt;  // finer than 100 ns cannot be kept exactly
            frac = frac * 10 + (s[p] - '0');
            ++p;
        }
        if (n == 0) return std::nullopt;
        // Scales a short fraction to ticks: ".25" reads as 25 and becomes 2500000, a quarter of a
        // second.
        for (; n < 7; ++n) frac *= 10;
    }
    // Text with no suffix is taken as UTC, just like "Z".
    int offset = 0;
    if (p < s.size()) {
        if (s[p] == 'Z') {
            ++p;
        } else if (s[p] == '+' || s[p] == '-') {
            const int sign = s[p] == '-' ? -1 : 1;
            ++p;
            int oh, om;
            // Minutes are checked here because FromParts sees only the total; it also enforces the
            // 14 hour limit, so "+14:30" is refused there.
            if (!Digits(s, p, 2, oh) || !Expect(s, p, ':') || !Digits(s, p, 2, om) || om > 59) return std::nullopt;
            offset = sign * (oh * 60 + om);
        } else {
            return std::nullopt;
        }
    }
    // Anything left after the offset makes the whole text invalid.
    if (p != s.size()) return std::nullopt;
    return FromParts(y, mo, d, h, mi, se, frac, offset);
}

std::string DateTime::ToString() const {
    std::string out;
    // The longest form: 19 characters of date and time, 8 of fraction and 6 of offset.
    out.reserve(33);
    Put(out, year(), 4);
    out += '-';
    Put(out, month(), 2);
    out += '-';
    Put(out, day(), 2);
    out += 'T';
    Put(out, hour(), 2);
    out += ':';
    Put(out, minute(), 2);
    out += ':';
    Put(out, second(), 2);
    int64_t frac = fractionTicks();
    if (frac != 0) {
        int digits = 7;
        // Strips trailing zeros but keeps leading ones through the width: 500000 ticks end as 5
        // with 2 digits, written ".05".
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        out += '.';
        Put(out, static_cast<int>(frac), digits);
    }
    // The sign is split off before dividing, so -330 minutes prints as "-05:30". Zero prints as
    // "+00:00", never "Z".
    const int off = offset_ < 0 ? -offset_ : offset_;
    out += offset_ < 0 ? '-' : '+';
    Put(out, off / 60, 2);
    out += ':';
    Put(out, off % 60, 2);
    return out;
}

std::string DateTime::ToDateString() const {
    std::string out;
    Put(out, year(), 4);
    out += '-';
    Put(out, month(), 2);
    out += '-';
    Put(out, day(), 2);
    return out;
}

int DateTime::year() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970, y, m, d);
    return y;
}
int DateTime::month() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970, y, m, d);
    return m;
}
int DateTime::day() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970, y, m, d);
    return d;
}

DateTime DateTime::ToOffset(int offsetMinutes) const {
    // Keeps the instant and moves the local reading, unless FromTicks has to clamp at either end
    // of the range.
    return FromTicks(utcTicks() + static_cast<int64_t>(offsetMinutes) * kTicksPerMinute, offsetMinutes);
}

DateTime DateTime::AddSeconds(double s) const {
    return AddTicks(static_cast<int64_t>(std::llround(s * static_cast<double>(kTicksPerSecond))));
}

bool SameDate(const DateTime& a, const DateTime& b) {
    // Each side uses its own offset, so the same instant can fall on two different dates.
    return a.ticks() / DateTime::kTicksPerDay == b.ticks() / DateTime::kTicksPerDay;
}

double HoursBetween(const DateTime& from, const DateTime& to) {
    return static_cast<double>(to.utcTicks() - from.utcTicks()) / static_cast<double>(DateTime::kTicksPerHour);
}

int WholeDaysBetween(const DateTime& from, const DateTime& to) {
    // Counts full 24 hour spans, not midnights passed: 47 hours give 1, and -47 hours give -1.
    return static_cast<int>((to.utcTicks() - from.utcTicks()) / DateTime::kTicksPerDay);  // truncates to 0
}

const Clock& Clock::Current() {
    static const SystemClock system;
    return g_override ? *g_override : system;
}

// The pointer is borrowed, so the clock must outlive its use here; null brings back the system
// clock.
void Clock::Override(const Clock* clock) { g_override = clock; }

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const int64_t ticks100ns = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(now.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ticks100ns / DateTime::kTicksPerSecond);
    std::tm local{};
    localtime_r(&secs, &local);
    // The offset is looked up for this very instant, so daylight saving is included; seconds are
    // cut to whole minutes.
    const int offset = static_cast<int>(local.tm_gmtoff / 60);
    const int64_t utc = ticks100ns + kDaysTo1970 * DateTime::kTicksPerDay;
    return DateTime::FromTicks(utc + static_cast<int64_t>(offset) * DateTime::kTicksPerMinute, offset);
}

}  // namespace eng
