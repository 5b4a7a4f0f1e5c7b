#pragma once
// DateTime: a local date and time in 100-ns ticks since 0001-01-01T00:00:00 plus the UTC offset it
// was taken at, and its text form "yyyy-MM-ddTHH:mm:ss[.fffffff]+HH:mm" (trailing zeros of the
// fraction dropped, no point when it is zero). Clock gives "now" to calendar code; tests set a
// ManualClock so nothing reads the wall clock behind their back.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DateTime {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    // 0001-01-01T00:00:00+00:00.
    DateTime() = default;
    // A local date-time; `fractionTicks` is 0..9'999'999 (100 ns units), `offsetMinutes` -840..840.
    // Out-of-range parts answer nullopt.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int64_t fractionTicks = 0, int offsetMinutes = 0);
    // From raw local ticks and an offset (no checks beyond clamping into year 1..9999).
    static DateTime FromTicks(int64_t localTicks, int offsetMinutes);
    // Reads the text form; also accepts "Z" or no offset as +00:00. Anything else answers nullopt.
    static std::optional<DateTime> Parse(std::string_view text);
    // The text form, e.g. "2024-05-01T09:30:00.25+08:00".
    std::string ToString() const;
    // "yyyy-MM-dd" of the local date.
    std::string ToDateString() const;

    int64_t ticks() const { return ticks_; }  // local ticks
    int offsetMinutes() const { return offset_; }
    // Ticks of the same instant at offset 0; instants compare by this.
    int64_t utcTicks() const { return ticks_ - offset_ * kTicksPerMinute; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(ticks_ % kTicksPerDay / kTicksPerHour); }
    int minute() const { return static_cast<int>(ticks_ % kTicksPerHour / kTicksPerMinute); }
    int second() const { return static_cast<int>(ticks_ % kTicksPerMinute / kTicksPerSecond); }
    int64_t fractionTicks() const { return ticks_ % kTicksPerSecond; }
    // 0 = Sunday .. 6 = Saturday.
    int dayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }

    // Midnight of the local date, same offset.
    DateTime Date() const { return FromTicks(ticks_ - ticks_ % kTicksPerDay, offset_); }
    // The same instant seen at another offset (minutes).
    DateTime ToOffset(int offsetMinutes) const;
    DateTime AddTicks(int64_t t) const { return FromTicks(ticks_ + t, offset_); }
    DateTime AddSeconds(double s) const;
    DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }

    // Same instant (offsets may differ).
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.utcTicks() == b.utcTicks(); }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.utcTicks() <=> b.utcTicks();
    }
    // Same ticks and same offset (what a text round trip must keep).
    bool IdenticalTo(const DateTime& o) const { return ticks_ == o.ticks_ && offset_ == o.offset_; }

private:
    int64_t ticks_ = 0;
    int offset_ = 0;
};

// True when both fall on the same local calendar date, each read at its own offset.
bool SameDate(const DateTime& a, const DateTime& b);
// Hours from `from` to `to` (instants; negative when `to` is earlier).
double HoursBetween(const DateTime& from, const DateTime& to);
// Whole days from `from` to `to`, truncated toward zero (23 h -> 0, 24 h -> 1, -25 h -> -1).
int WholeDaysBetween(const DateTime& from, const DateTime& to);

// Where calendar code reads "now".
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
    // The clock calendar code uses: the system clock unless a test overrode it.
    static const Clock& Current();
    // Makes `clock` the current one (nullptr restores the system clock). The caller keeps it alive.
    static void Override(const Clock* clock);
};

// Local wall time with the machine's real UTC offset.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
};

// A clock a test sets and moves by hand.
class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime now = {}) : now_(now) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void AdvanceHours(double h) { now_ = now_.AddHours(h); }
    void AdvanceSeconds(double s) { now_ = now_.AddSeconds(s); }

private:
    DateTime now_;
};

// Overrides the current clock for a scope.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& c) { Clock::Override(&c); }
    ~ScopedClock() { Clock::Override(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace eng
