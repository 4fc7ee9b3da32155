/*
 * Converts numbers counted in units such as "days since 2000-01-01" to calendar fields, file times
 * and automation dates, and back. ParseUnits turns the text into an origin day, an origin second
 * and a unit length; each conversion then passes through a day number and the 100-nanosecond ticks
 * after midnight. Day numbers belong to the calendar of the units, so the model calendars are
 * mapped to Gregorian days by date before they meet a file time or an automation date. Text that
 * cannot be read and results out of range come back as an empty optional.
 */
#include "platform/runtime/CfTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace CfTime {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
constexpr int64_t kMaxYear = 1'000'000;  // keeps every day count far from overflow
// About 1.09 million years in days; a larger offset is refused before it is cast to an integer.
constexpr long double kMaxDayOffset = 400'000'000.0L;

// Day counts of the real calendars are days since 1970-01-01 (Gregorian); those of the model calendars are
// days since their own 0000-01-01.
constexpr int64_t kFileTimeEpochDay = -134'774;   // 1601-01-01
constexpr int64_t kAutomationEpochDay = -25'569;  // 1899-12-30

// Division that rounds down, where the built-in one rounds toward zero: -1 / 4 is 0, but here it
// gives -1. The calendar code relies on this so that the remainder within a cycle stays
// non-negative for days and years before the starting point.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool IsGregorianLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
bool IsJulianLeap(int64_t y) {
    return y % 4 == 0;
}

constexpr std::array<int, 12> kCommonMonths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The month must already be 1 to 12, because it indexes the table. For the Standard calendar
// October 1582 still counts 31 days here; the days missing from it are the business of
// IsSwitchGap.
int MonthLength(Calendar c, int64_t year, int month) {
    if (c == Calendar::Day360) return 30;
    int len = kCommonMonths[month - 1];
    if (month != 2) return len;
    switch (c) {
        case Calendar::NoLeap:
            return 28;
        case Calendar::AllLeap:
            return 29;
        case Calendar::Julian:
            return IsJulianLeap(year) ? 29 : 28;
        case Calendar::Standard:
            return (year < 1582 ? IsJulianLeap(year) : IsGregorianLeap(year)) ? 29 : 28;
        default:
            return IsGregorianLeap(year) ? 29 : 28;
    }
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithm).
int64_t GregorianToDays(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the March-based year from 0: five months from March hold 153 days, and the formula
    // spreads them as 31, 30, 31, 30, 31. 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01,
    // which makes the latter day 0.
    return era * 146097 + doe - 719468;
}

void DaysToGregorian(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // The leap days are taken out before dividing by 365. The last term handles the final day of
    // an era: 146096 becomes 145999, which gives year 399 rather than 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Month 0 is March here, so 10 and 11 are January and February, and for those the next line
    // moves the year on by one.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// Julian calendar through 4-year cycles; day 0 of the cycle count is 0000-03-01 (Julian).
constexpr int64_t kJulianMarchZero = -719470;  // days since 1970-01-01 of Julian 0000-03-01

// Same March-based scheme as GregorianToDays, but with plain cycles of four years, or 1461 days,
// and no century rule. The result is on the same scale: Julian 1582-10-04 gives -141428, the day
// just before Gregorian 1582-10-15 at -141427.
int64_t JulianToDays(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t cycle = FloorDiv(y, 4);
    const int64_t yoc = y - cycle * 4;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return cycle * 1461 + yoc * 365 + doy + kJulianMarchZero;
}

void DaysToJulian(int64_t z, int64_t& y, int& m, int& d) {
    z -= kJulianMarchZero;
    const int64_t cycle = FloorDiv(z, 1461);
    const int64_t doc = z - cycle * 1461;
    int64_t yoc = doc / 365;
    // For day 1460 of a cycle the division gives 4; put back to 3, it leaves day 365 of that year,
    // which comes out as 29 February.
    if (yoc == 4) yoc = 3;  // the last day of a cycle belongs to its fourth year
    const int64_t doy = doc - yoc * 365;
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = cycle * 4 + yoc + (m <= 2);
}

// Days before the first of each month, for years of 365 and 366 days; DayNumber adds them and
// DateFromDayNumber searches them, so both directions must use the same table.
constexpr std::array<int, 12> kNoLeapStart = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<int, 12> kAllLeapStart = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// First day of the Gregorian part of the Standard calendar; DateFromDayNumber uses it to choose
// between the two algorithms.
const int64_t kGregorianStartDay = GregorianToDays(1582, 10, 15);

// 4 October 1582 is followed by 15 October in the Standard calendar, so the 5th to the 14th do not
// exist there.
bool IsSwitchGap(int64_t y, int m, int d) {
    return y == 1582 && m == 10 && d > 4 && d < 15;
}

bool Before(int64_t y, int m, int d, int64_t y2, int m2, int d2) {
    if (y != y2) return y < y2;
    if (m != m2) return m < m2;
    return d < d2;
}

// Expects a date that IsValid accepts, since the month indexes the tables and nothing is checked
// here. In the Standard calendar the count runs on without a jump across the switch of 1582. A
// model calendar starts from its own year 0: NoLeap 0001-03-01 is 365 + 59 = 424.
int64_t DayNumber(Calendar c, int64_t y, int m, int d) {
    switch (c) {
        case Calendar::Standard:
            return Before(y, m, d, 1582, 10, 15) ? JulianToDays(y, m, d) : GregorianToDays(y, m, d);
        case Calendar::ProlepticGregorian:
            return GregorianToDays(y, m, d);
        case Calendar::Julian:
            return JulianToDays(y, m, d);
        case Calendar::NoLeap:
            return y * 365 + kNoLeapStart[m - 1] + d - 1;
        case Calendar::AllLeap:
            return y * 366 + kAllLeapStart[m - 1] + d - 1;
        case Calendar::Day360:
            return y * 360 + (m - 1) * 30 + d - 1;
    }
    return 0;
}

// Inverse of DayNumber for the same calendar; a day number from one calendar must not be read with
// another unless both are real calendars.
void DateFromDayNumber(Calendar c, int64_t z, int64_t& y, int& m, int& d) {
    auto fromTable = [&](int yearLength, const std::array<int, 12>& starts) {
        y = FloorDiv(z, yearLength);
        const int64_t doy = z - y * yearLength;
        // Walks back from December to the last month that starts on or before the day. It stops at
        // January at the latest, because that start is 0 and the day of the year is never
        // negative. NoLeap day 424 gives year 1, day 59, hence 1 March.
        m = 12;
        while (starts[m - 1] > doy) --m;
        d = static_cast<int>(doy - starts[m - 1] + 1);
    };
    switch (c) {
        case Calendar::Standard:
            if (z >= kGregorianStartDay) {
                DaysToGregorian(z, y, m, d);
            } else {
                DaysToJulian(z, y, m, d);
            }
            return;
        case Calendar::ProlepticGregorian:
            DaysToGregorian(z, y, m, d);
            return;
        case Calendar::Julian:
            DaysToJulian(z, y, m, d);
            return;
        case Calendar::NoLeap:
            fromTable(365, kNoLeapStart);
            return;
        case Calendar::AllLeap:
            fromTable(366, kAllLeapStart);
            return;
        case Calendar::Day360:
            // Rounding down keeps days before year 0 in order: day -1 is 30 December of year -1.
            y = FloorDiv(z, 360);
            m = static_cast<int>((z - y * 360) / 30) + 1;
            d = static_cast<int>(z - y * 360 - (m - 1) * 30) + 1;
            return;
    }
}

// These three share one count of days, so a day passes between them and a file time unchanged,
// even where the written dates differ.
bool IsRealCalendar(Calendar c) {
    return c == Calendar::Standard || c == Calendar::ProlepticGregorian || c == Calendar::Julian;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Matches names without regard to case; an unknown name gives an empty result, which makes the
// whole units text unreadable.
std::optional<long double> SecondsPerUnit(std::string_view unitName) {
    const std::string u = Lower(unitName);
    struct Entry {
        const char* name;
        long double seconds;
    };
    // A year is a fixed length of 365.242198781 days whatever the calendar, and a month is a
    // twelfth of it, about 30.44 days. One month since 2000-01-01 therefore falls on 31 January at
    // about 10:29, not on 1 February.
    constexpr long double kYear = 365.242198781L * 86400.0L;
    static const Entry kUnits[] = {
        {"second", 1},           {"seconds", 1},  {"sec", 1},       {"secs", 1},       {"s", 1},
        {"minute", 60},          {"minutes", 60}, {"min", 60},      {"mins", 60},      {"hour", 3600},
        {"hours", 3600},         {"hr", 3600},    {"hrs", 3600},    {"h", 3600},       {"day", 86400},
        {"days", 86400},         {"d", 86400},    {"week", 604800}, {"weeks", 604800}, {"millisecond", 1e-3L},
        {"milliseconds", 1e-3L}, {"msec", 1e-3L}, {"msecs", 1e-3L}, {"ms", 1e-3L},     {"microsecond", 1e-6L},
        {"microseconds", 1e-6L}, {"usec", 1e-6L}, {"usecs", 1e-6L}, {"us", 1e-6L},     {"year", kYear},
        {"years", kYear},        {"yr", kYear},   {"yrs", kYear},   {"a", kYear},      {"month", kYear / 12},
        {"months", kYear / 12},
    };
    for (const Entry& e : kUnits) {
        if (u == e.name) return e.seconds;
    }
    return std::nullopt;
}

// Splits "<unit> since <date>"; false when the word "since" is missing.
bool SplitUnits(std::string_view text, std::string_view& unit, std::string_view& date) {
    text = Trim(text);
    const std::string lower = Lower(text);
    // The search runs on a lower-case copy, whose positions also hold for the original text
    // because lowering keeps the length.
    const size_t pos = lower.find(" since ");
    if (pos == std::string::npos) return false;
    unit = Trim(text.substr(0, pos));
    date = Trim(text.substr(pos + 7));
    return !unit.empty() && !date.empty();
}

// A small cursor over the origin text.
class DateScanner {
  public:
    explicit DateScanner(std::string_view s) : s_(s) {}

    bool AtEnd() const { return i_ >= s_.size(); }
    // The zero character at the end lets Accept and the digit tests fail there without a check of
    // their own.
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    void Skip() { ++i_; }
    void SkipBlanks() {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) ++i_;
    }
    bool Accept(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // Up to maxDigits decimal digits; false when there is none.
    bool Integer(int64_t& out, int maxDigits = 18) {
        // Reading stops after maxDigits and leaves further digits for the next step. The default
        // of 18 digits still fits into 64 bits.
        size_t n = 0;
        out = 0;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek())) &&
               n < static_cast<size_t>(maxDigits)) {
            out = out * 10 + (Peek() - '0');
            ++i_;
            ++n;
        }
        return n > 0;
    }
    // Digits after a decimal point, as a fraction.
    long double Fraction() {
        // Each digit counts a tenth of the one before, so "25" gives 0.2 + 0.05; no digits at all
        // give 0.
        long double f = 0, scale = 0.1L;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) {
            f += (Peek() - '0') * scale;
            scale /= 10;
            ++i_;
        }
        return f;
    }
    // The word must be passed in lower case, as the scanned text alone is lowered. Nothing is
    // consumed when it does not match.
    bool AcceptWord(std::string_view word) {
        if (s_.size() - i_ < word.size()) return false;
        if (Lower(s_.substr(i_, word.size())) != word) return false;
        i_ += word.size();
        return true;
    }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

// Zone designator: nothing, "Z", "UTC", "GMT" or an offset; gives the offset in seconds east of UTC.
bool ParseZone(DateScanner& sc, long double& offsetSeconds) {
    offsetSeconds = 0;
    sc.SkipBlanks();
    if (sc.AtEnd()) return true;
    // A designator may end the text or be followed by an offset, as in "UTC+2", which then goes on
    // to the sign below.
    if (sc.AcceptWord("utc") || sc.AcceptWord("gmt") || sc.AcceptWord("z")) {
        sc.SkipBlanks();
        if (sc.AtEnd()) return true;
    }
    int sign = 1;
    if (sc.Accept('-')) {
        sign = -1;
    } else {
        sc.Accept('+');
    }
    int64_t hours = 0, minutes = 0;
    if (!sc.Integer(hours, 4)) return false;
    // Without a colon the digits are read as one number: "+0530" gives 530, split into 5 hours and
    // 30 minutes, or 19800 seconds.
    if (hours >= 100) {  // hhmm
        minutes = hours % 100;
        hours /= 100;
    } else if (sc.Accept(':')) {
        if (!sc.Integer(minutes, 2)) return false;
    }
    sc.SkipBlanks();
    // The zone has to be the last thing in the text, so trailing characters make the origin
    // unreadable.
    if (!sc.AtEnd() || hours > 23 || minutes > 59) return false;
    offsetSeconds = sign * (hours * 3600.0L + minutes * 60.0L);
    return true;
}

std::optional<Units> ParseOrigin(long double secondsPerUnit, Calendar calendar, std::string_view dateText) {
    DateScanner sc(dateText);
    int sign = 1;
    // The sign is taken before the digits, so that the hyphens after the year and month can be
    // read as separators.
    if (sc.Accept('-')) sign = -1;
    int64_t year = 0, month = 0, day = 0;
    if (!sc.Integer(year, 7) || !sc.Accept('-') || !sc.Integer(month, 2) || !sc.Accept('-') ||
        !sc.Integer(day, 2)) {
        return std::nullopt;
    }
    year *= sign;
    int64_t hour = 0, minute = 0, second = 0;
    long double fraction = 0;
    // After a T a time must follow. With a blank instead, the time is optional and the text may go
    // straight on to the zone, as in "2000-01-01 UTC".
    const bool timeSeparator = sc.Accept('T') || sc.Accept('t');
    sc.SkipBlanks();
    if (std::isdigit(static_cast<unsigned char>(sc.Peek()))) {
        if (!sc.Integer(hour, 2) || !sc.Accept(':') || !sc.Integer(minute, 2)) return std::nullopt;
        if (sc.Accept(':')) {
            if (!sc.Integer(second, 2)) return std::nullopt;
            if (sc.Accept('.')) fraction = sc.Fraction();
        }
    } else if (timeSeparator) {
        return std::nullopt;
    }
    long double zone = 0;
    if (!ParseZone(sc, zone)) return std::nullopt;
    Fields f;
    f.year = year;
    f.month = static_cast<int>(month);
    f.day = static_cast<int>(day);
    f.hour = static_cast<int>(hour);
    f.minute = static_cast<int>(minute);
    f.second = static_cast<int>(second);
    // Must come before DayNumber, which uses the month as an index; it also refuses days that the
    // chosen calendar lacks, such as 30 February outside Day360.
    if (!IsValid(f, calendar)) return std::nullopt;
    Units u;
    u.secondsPerUnit = secondsPerUnit;
    u.calendar = calendar;
    u.originDay = DayNumber(calendar, year, f.month, f.day);
    // The zone offset is subtracted to reach UTC, so the value may lie outside the day: midnight
    // at +2 gives -7200. originDay is left as it is, and ToDayAndTicks carries the difference
    // over.
    u.originSecond = hour * 3600.0L + minute * 60.0L + second + fraction - zone;
    return u;
}

// A value as a day of the units' calendar and the ticks after its midnight UTC.
bool ToDayAndTicks(double value, const Units& units, int64_t& day, int64_t& ticks) {
    if (!std::isfinite(value)) return false;
    // Seconds from midnight of the origin day. For -1 in hours since a midnight this is -3600, so
    // the day offset rounds down to -1 and the ticks stand for 23:00 of the day before.
    const long double total = units.originSecond + static_cast<long double>(value) * units.secondsPerUnit;
    const long double dayOffset = std::floor(total / 86400.0L);
    if (!std::isfinite(dayOffset) || std::fabs(dayOffset) > kMaxDayOffset) return false;
    day = units.originDay + static_cast<int64_t>(dayOffset);
    ticks = std::llround((total - dayOffset * 86400.0L) * kTicksPerSecond);
    // Rounding to whole ticks can reach a full day: 86399.99999999 seconds becomes 864000000000
    // ticks, which is midnight of the next day. Callers rely on ticks staying below one day.
    if (ticks >= kTicksPerDay) {
        ticks -= kTicksPerDay;
        ++day;
    } else if (ticks < 0) {
        ticks += kTicksPerDay;
        --day;
    }
    return true;
}

std::optional<double> FromDayAndTicks(int64_t day, int64_t ticks, const Units& units) {
    // Guards the division below against a unit length of zero and refuses negative ones.
    if (units.secondsPerUnit <= 0) return std::nullopt;
    // The days are subtracted as integers first, which is exact; day must be on the scale of the
    // units' own calendar.
    const long double seconds = static_cast<long double>(day - units.originDay) * 86400.0L +
                                static_cast<long double>(ticks) / kTicksPerSecond - units.originSecond;
    return static_cast<double>(seconds / units.secondsPerUnit);
}

// Expects ticks within one day, as ToDayAndTicks leaves them; a larger number would give an hour
// above 23.
Fields FieldsFromDay(Calendar c, int64_t day, int64_t ticks) {
    Fields f;
    DateFromDayNumber(c, day, f.year, f.month, f.day);
    const int64_t seconds = ticks / kTicksPerSecond;
    f.ticks = ticks % kTicksPerSecond;
    f.hour = static_cast<int>(seconds / 3600);
    f.minute = static_cast<int>(seconds / 60 % 60);
    f.second = static_cast<int>(seconds % 60);
    return f;
}

// The Gregorian day (days since 1970-01-01) standing for a day of the units' calendar.
std::optional<int64_t> GregorianDay(const Units& units, int64_t day) {
    if (IsRealCalendar(units.calendar)) return day;
    int64_t y = 0;
    int m = 0, d = 0;
    DateFromDayNumber(units.calendar, day, y, m, d);
    if (std::llabs(y) > kMaxYear) return std::nullopt;
    // A day that the Gregorian month lacks moves to its last day: 30 February 2001 of Day360
    // becomes 28 February. Several model days can thus share one Gregorian day, and the way back
    // does not restore them.
    d = std::min(d, MonthLength(Calendar::ProlepticGregorian, y, m));
    return GregorianToDays(y, m, d);
}

// The reverse: a Gregorian day as a day of the units' calendar, when that calendar has it.
std::optional<int64_t> CalendarDay(const Units& units, int64_t gregorianDay) {
    if (IsRealCalendar(units.calendar)) return gregorianDay;
    int64_t y = 0;
    int m = 0, d = 0;
    DaysToGregorian(gregorianDay, y, m, d);
    // No moving of days in this direction: 31 January has no place in Day360, nor 29 February in
    // NoLeap, and both give an empty result.
    if (d > MonthLength(units.calendar, y, m)) return std::nullopt;
    return DayNumber(units.calendar, y, m, d);
}

}  // namespace

// An empty name counts as the Standard calendar, while an unknown one is an error instead of a
// fallback.
std::optional<Calendar> ParseCalendar(std::string_view name) {
    const std::string n = Lower(Trim(name));
    if (n.empty() || n == "standard" || n == "gregorian") return Calendar::Standard;
    if (n == "proleptic_gregorian") return Calendar::ProlepticGregorian;
    if (n == "julian") return Calendar::Julian;
    if (n == "noleap" || n == "365_day") return Calendar::NoLeap;
    if (n == "all_leap" || n == "366_day") return Calendar::AllLeap;
    if (n == "360_day") return Calendar::Day360;
    return std::nullopt;
}

bool IsValid(const Fields& f, Calendar c) {
    // The month is checked here first because MonthLength indexes its table with it. The limit on
    // the year also keeps the day arithmetic within 64 bits.
    if (std::llabs(f.year) > kMaxYear || f.month < 1 || f.month > 12 || f.day < 1) return false;
    if (f.day > MonthLength(c, f.year, f.month)) return false;
    if (c == Calendar::Standard && IsSwitchGap(f.year, f.month, f.day)) return false;
    // Seconds end at 59, so a leap second written as 60 is refused.
    return f.hour >= 0 && f.hour < 24 && f.minute >= 0 && f.minute < 60 && f.second >= 0 && f.second < 60 &&
           f.ticks >= 0 && f.ticks < kTicksPerSecond;
}

// Tests the unit word and that some text follows "since", without reading the date; ParseUnits can
// still fail on units accepted here.
bool IsTimeUnits(std::string_view units) {
    std::string_view unit, date;
    return SplitUnits(units, unit, date) && SecondsPerUnit(unit).has_value();
}

std::optional<Units> ParseUnits(std::string_view units, Calendar calendar) {
    std::string_view unit, date;
    if (!SplitUnits(units, unit, date)) return std::nullopt;
    const std::optional<long double> spu = SecondsPerUnit(unit);
    if (!spu) return std::nullopt;
    return ParseOrigin(*spu, calendar, date);
}

std::optional<Units> ParseUnits(std::string_view units, std::string_view calendar) {
    const std::optional<Calendar> c = ParseCalendar(calendar);
    if (!c) return std::nullopt;
    return ParseUnits(units, *c);
}

std::optional<Fields> ToFields(double value, const Units& units) {
    int64_t day, ticks;
    if (!ToDayAndTicks(value, units, day, ticks)) return std::nullopt;
    Fields f = FieldsFromDay(units.calendar, day, ticks);
    // Holds the result to the range that IsValid accepts, so the fields can be given back to
    // FromFields.
    if (std::llabs(f.year) > kMaxYear) return std::nullopt;
    return f;
}

std::optional<double> FromFields(const Fields& fields, const Units& units) {
    if (!IsValid(fields, units.calendar)) return std::nullopt;
    // The count uses the units' own calendar, matching originDay, so FromDayAndTicks can subtract
    // the two directly.
    const int64_t day = DayNumber(units.calendar, fields.year, fields.month, fields.day);
    const int64_t ticks =
        ((fields.hour * 60LL + fields.minute) * 60LL + fields.second) * kTicksPerSecond + fields.ticks;
    return FromDayAndTicks(day, ticks, units);
}

std::optional<int64_t> ToFileTime(double value, const Units& units) {
    int64_t day, ticks;
    if (!ToDayAndTicks(value, units, day, ticks)) return std::nullopt;
    const std::optional<int64_t> gday = GregorianDay(units, day);
    if (!gday) return std::nullopt;
    // A file time counts 100-nanosecond ticks from 1601-01-01, so days before that give no result.
    const int64_t sinceEpoch = *gday - kFileTimeEpochDay;
    constexpr int64_t kMaxDays = std::numeric_limits<int64_t>::max() / kTicksPerDay;
    // At most 10675199 whole days fit, which keeps the multiplication below from overflowing.
    if (sinceEpoch < 0 || sinceEpoch > kMaxDays) return std::nullopt;
    const int64_t base = sinceEpoch * kTicksPerDay;
    // The last of those days fits in part only, so the sum is tested too, by subtraction, which
    // cannot overflow itself.
    if (base > std::numeric_limits<int64_t>::max() - ticks) return std::nullopt;
    return base + ticks;
}

std::optional<double> FromFileTime(int64_t fileTime, const Units& units) {
    if (fileTime < 0) return std::nullopt;
    // With negative input already refused, plain division and remainder split day and time:
    // 864000000000 ticks are one day, 1601-01-02 at midnight.
    const int64_t gday = fileTime / kTicksPerDay + kFileTimeEpochDay;
    const std::optional<int64_t> day = CalendarDay(units, gday);
    if (!day) return std::nullopt;
    return FromDayAndTicks(*day, fileTime % kTicksPerDay, units);
}

std::optional<double> ToAutomationDate(double value, const Units& units) {
    int64_t day, ticks;
    if (!ToDayAndTicks(value, units, day, ticks)) return std::nullopt;
    const std::optional<int64_t> gday = GregorianDay(units, day);
    if (!gday) return std::nullopt;
    constexpr int64_t kFirst = -657'434;  // 0100-01-01
    constexpr int64_t kLast = 2'958'465;  // 9999-12-31
    // Automation dates count days from 1899-12-30 and are limited here to the years 100 to 9999.
    const int64_t d = *gday - kAutomationEpochDay;
    if (d < kFirst || d > kLast) return std::nullopt;
    // The time as a part of the day, from 0 to below 1. With day -1 at 06:00 it is 0.25 and the
    // result is -1.25.
    const double fraction = static_cast<double>(ticks) / static_cast<double>(kTicksPerDay);
    // Before the epoch the time of day still counts forward, so it is subtracted from the negative day.
    return d < 0 ? static_cast<double>(d) - fraction : static_cast<double>(d) + fraction;
}

std::optional<double> FromAutomationDate(double date, const Units& units) {
    if (!std::isfinite(date) || date < -657'435.0 || date >= 2'958'466.0) return std::nullopt;
    // The whole part is cut toward zero and the fraction loses its sign, so -1.25 is day -1 at
    // 06:00. Between -1 and 0 the sign has no effect: -0.25 and 0.25 are the same moment.
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    int64_t day = static_cast<int64_t>(whole);
    int64_t ticks = std::llround(fraction * static_cast<double>(kTicksPerDay));
    // A fraction that rounds up to a full day moves to the next day, also before the epoch, since
    // the time of day runs forward there as well.
    if (ticks >= kTicksPerDay) {
        ticks -= kTicksPerDay;
        ++day;
    }
    const std::optional<int64_t> cday = CalendarDay(units, day + kAutomationEpochDay);
    if (!cday) return std::nullopt;
    return FromDayAndTicks(*cday, ticks, units);
}

// The text forms parse the units on each call, so for many values it is cheaper to call ParseUnits
// once and pass the result. An empty result can mean unreadable units or a value out of range.
std::optional<int64_t> ToFileTime(double value, std::string_view units, std::string_view calendar) {
    const std::optional<Units> u = ParseUnits(units, calendar);
    return u ? ToFileTime(value, *u) : std::nullopt;
}

std::optional<double> ToAutomationDate(double value, std::string_view units, std::string_view calendar) {
    const std::optional<Units> u = ParseUnits(units, calendar);
    return u ? ToAutomationDate(value, *u) : std::nullopt;
}

std::optional<Fields> ToFields(double value, std::string_view units, std::string_view calendar) {
    const std::optional<Units> u = ParseUnits(units, calendar);
    return u ? ToFields(value, *u) : std::nullopt;
}

// The fields are read in the calendar named here, so 30 February is accepted with "360_day" and
// refused with "standard".
std::optional<double> FromFields(const Fields& fields, std::string_view units, std::string_view calendar) {
    const std::optional<Units> u = ParseUnits(units, calendar);
    return u ? FromFields(fields, *u) : std::nullopt;
}

}  // namespace CfTime
