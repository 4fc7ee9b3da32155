#pragma once
// Dates and times of the host boundary, in the proleptic Gregorian calendar, UTC, independent of the locale.
//
// Automation dates (DATE) count days since 1899-12-30 00:00; the fraction is the time of day and, for
// negative dates, still counts forward from the start of the integer day (-1.25 is 1899-12-29 06:00).
// Conversions from an automation date round to the nearest millisecond. File times count 100-ns ticks since
// 1601-01-01 00:00 UTC. The years 1 to 9999 are supported; any input outside them, and NaN or infinite dates,
// give a failure.
//
// The one text form, used everywhere (ISO 8601):
//   "YYYY-MM-DD"                        when the time is exactly midnight
//   "YYYY-MM-DDTHH:MM:SS"               otherwise
//   "YYYY-MM-DDTHH:MM:SS.f"             with 1 to 7 fractional digits, trailing zeros dropped, when the
//   seconds
//                                       have a fraction
// Parsing accepts those forms and also: ' ' or 't' instead of 'T', "HH:MM" without seconds, ',' as the
// decimal sign of the seconds, any number of fractional digits (rounded to 100 ns), a trailing 'Z' after the
// time, and blanks around the text. Nothing else (no other offsets, no week or ordinal dates).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/Types.h"

class DateTime {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    // 1899-12-30 00:00, automation date 0.
    DateTime() = default;

    // False (and *out unchanged) for fields out of their ranges; ticks are 100-ns units within the second.
    static bool FromFields(int year, int month, int day, int hour, int minute, int second, std::int64_t ticks,
                           DateTime* out);
    static bool FromAutomationDate(DATE date, DateTime* out);
    static bool FromFileTime(const FILETIME& fileTime, DateTime* out);
    static bool FromTicks(std::uint64_t ticksSince1601, DateTime* out);
    static bool Parse(std::u16string_view text, DateTime* out);
    static bool Parse(std::string_view text, DateTime* out);

    DATE ToAutomationDate() const;
    // False for dates before 1601-01-01.
    bool ToFileTime(FILETIME* out) const;
    std::u16string ToText() const;
    std::string ToUtf8Text() const;
    // Milliseconds are the truncated fraction of the second.
    SYSTEMTIME ToSystemTime() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / (3600 * kTicksPerSecond)); }
    int Minute() const { return static_cast<int>(ticks_ / (60 * kTicksPerSecond) % 60); }
    int Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
    // 100-ns ticks within the second.
    std::int64_t SubSecondTicks() const { return ticks_ % kTicksPerSecond; }
    // 0 Sunday .. 6 Saturday.
    int DayOfWeek() const;
    // Days since 1899-12-30 and ticks since midnight.
    std::int64_t Days() const { return days_; }
    std::int64_t TicksOfDay() const { return ticks_; }

    friend bool operator==(const DateTime&, const DateTime&) = default;

  private:
    DateTime(std::int64_t days, std::int64_t ticks) : days_(days), ticks_(ticks) {}
    static bool InRange(std::int64_t days);

    std::int64_t days_ = 0;
    std::int64_t ticks_ = 0;
};

// Automation-style conversions; each answers TRUE (1) or FALSE (0) and leaves *out unchanged on failure,
// setting the thread's last error to ERROR_INVALID_PARAMETER.
int VariantTimeToSystemTime(DATE date, SYSTEMTIME* out);
int SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* out);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);

// File time to automation date and back, without the millisecond steps of SYSTEMTIME on the way in (the
// automation date itself rounds to the millisecond on the way back). E_POINTER for a null out-pointer;
// E_INVALIDARG, with *out unchanged, for a moment outside the years 1 to 9999 (or before 1601 for a file
// time).
HRESULT FileTimeToAutomationDate(const FILETIME& fileTime, DATE* out);
HRESULT AutomationDateToFileTime(DATE date, FILETIME* out);
