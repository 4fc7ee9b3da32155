#pragma once
// CF time coordinates: "<unit> since <date>" with a CF calendar, to and from calendar fields, UTC file time
// (100-ns ticks since 1601-01-01) and automation dates (days since 1899-12-30).
//
// Every conversion answers std::nullopt for a value it cannot represent: NaN or infinite input, unreadable
// units or calendar, a date the calendar lacks, or a result outside the target's range (file time: 1601-01-01
// to 30828-09-14, the range a FILETIME holds; automation date: years 100 to 9999). Callers test the optional;
// no conversion throws.
//
// Years are numbered astronomically (year 0 is 1 BC) in every calendar. The "standard" (or "gregorian")
// calendar is Julian up to 1582-10-04 and Gregorian from 1582-10-15; the ten days between do not exist. Dates
// of the model calendars (noleap, all_leap, 360_day) become file times and automation dates as the same year,
// month, day and time of day in the Gregorian calendar; a day the Gregorian calendar lacks (February 29 of a
// common year, February 30, ...) is taken as the last day of that month. The reverse direction fails for a
// Gregorian day that the model calendar lacks.

#include <cstdint>
#include <optional>
#include <string_view>

namespace CfTime {

enum class Calendar { Standard, ProlepticGregorian, Julian, NoLeap, AllLeap, Day360 };

// A calendar attribute's text, compared without regard to case and surrounding blanks. An empty text is the
// default calendar (standard); "none" and unknown names give std::nullopt.
std::optional<Calendar> ParseCalendar(std::string_view name);

struct Fields {
    int64_t year = 1970;
    int month = 1;      // 1..12
    int day = 1;        // 1..length of the month in the calendar
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    int second = 0;     // 0..59
    int64_t ticks = 0;  // 100-ns ticks within the second, 0..9999999

    bool operator==(const Fields&) const = default;
};

// A parsed time unit: the length of one unit and the origin, in a calendar.
struct Units {
    long double secondsPerUnit = 0;
    Calendar calendar = Calendar::Standard;
    int64_t originDay = 0;         // the origin's day in the calendar's own day count
    long double originSecond = 0;  // seconds after that day's midnight UTC (the origin's zone applied)
};

// True when the text has the form "<unit> since <date>" with a known time unit (the date is not checked).
bool IsTimeUnits(std::string_view units);

// Parses "<unit> since <date>" for a calendar. Units: seconds, minutes, hours, days, weeks, milliseconds,
// microseconds (and their usual abbreviations), month and year (the units database's lengths: a year of
// 365.242198781 days, a month of one twelfth of it). Date: Y-M-D, then optionally a blank or "T" and
// h:m[:s[.f]], then optionally "Z", "UTC", "GMT" or a zone offset +h[:mm] / -hhmm.
std::optional<Units> ParseUnits(std::string_view units, std::string_view calendar);
std::optional<Units> ParseUnits(std::string_view units, Calendar calendar);

std::optional<Fields> ToFields(double value, const Units& units);
std::optional<double> FromFields(const Fields& fields, const Units& units);

std::optional<int64_t> ToFileTime(double value, const Units& units);
std::optional<double> FromFileTime(int64_t fileTime, const Units& units);

std::optional<double> ToAutomationDate(double value, const Units& units);
std::optional<double> FromAutomationDate(double date, const Units& units);

// The same conversions straight from the units and calendar attribute texts.
std::optional<int64_t> ToFileTime(double value, std::string_view units, std::string_view calendar);
std::optional<double> ToAutomationDate(double value, std::string_view units, std::string_view calendar);
std::optional<Fields> ToFields(double value, std::string_view units, std::string_view calendar);
std::optional<double> FromFields(const Fields& fields, std::string_view units, std::string_view calendar);

// Whether a date exists in a calendar (fields within their ranges, the day within its month).
bool IsValid(const Fields& fields, Calendar calendar);

}  // namespace CfTime
