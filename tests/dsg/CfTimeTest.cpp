/*
 * Checks the conversions between a number with CF units and a calendar, and calendar fields, file
 * times and automation dates. Expected file times come from the small day count below, so an error
 * in the module cannot cancel itself out. The tests go from known dates to round trips, then to
 * values and unit texts that must give no result. Conversions return optionals, and they accept
 * either unit text or units already parsed by ParseUnits.
 */
#include "platform/runtime/CfTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A tick is 100 ns, so a day has 86,400 times 10,000,000 of them.
constexpr int64_t kTicksPerDay = 864'000'000'000;
// File times count from 1601-01-01, which lies 134,774 days before 1970-01-01.
constexpr int64_t kUnixEpochFileTime = 116'444'736'000'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date, computed independently of the module (by month
// lengths).
int64_t CivilDays(int y, int m, int d) {
    auto leap = [](int yy) { return (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0; };
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int64_t days = 0;
    // At most one of the two year loops runs. For 1969-12-31 the second takes off 365, the months
    // add 334 and the day adds 30, which gives -1.
    for (int yy = 1970; yy < y; ++yy) days += leap(yy) ? 366 : 365;
    for (int yy = y; yy < 1970; ++yy) days -= leap(yy) ? 366 : 365;
    for (int mm = 1; mm < m; ++mm) days += lengths[mm - 1] + (mm == 2 && leap(y) ? 1 : 0);
    return days + d - 1;
}

// extraTicks carries the time of day: 5'000'000 is half a second, kTicksPerDay / 2 is noon.
int64_t FileTimeOf(int y, int m, int d, int64_t extraTicks = 0) {
    return kUnixEpochFileTime + CivilDays(y, m, d) * kTicksPerDay + extraTicks;
}

// Builds the expected fields for a whole comparison with ==; a time of day left out means
// midnight.
CfTime::Fields Date(int64_t y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    CfTime::Fields f;
    f.year = y;
    f.month = m;
    f.day = d;
    f.hour = h;
    f.minute = mi;
    f.second = s;
    return f;
}

struct FileTimeCase {
    const char* units;
    const char* calendar;
    double value;
    int64_t expected;
};

TEST(CfTime, FileTimeInEveryCalendar) {
    // A zone offset is subtracted to reach UTC, so a start at +01:00 lies one hour earlier and one
    // at -0600 six hours later. Day counts start at zero: in all_leap, day 59 of 2001 is February
    // 29, which clamps to the 28th, and in 360_day, day 59 of 2000 is February 30, which clamps to
    // the 29th.
    const FileTimeCase cases[] = {
        {"days since 1970-01-01", "", 0, kUnixEpochFileTime},
        {"seconds since 1970-01-01 00:00:00", "gregorian", 86400.5, FileTimeOf(1970, 1, 2, 5'000'000)},
        {"hours since 2000-01-01T00:00:00Z", "standard", 36, FileTimeOf(2000, 1, 2, kTicksPerDay / 2)},
        {"minutes since 2000-01-01 00:00 UTC", "proleptic_gregorian", 1440 * 60, FileTimeOf(2000, 3, 1)},
        {"hours since 1970-01-01 00:00:00 +01:00", "standard", 0, kUnixEpochFileTime - kTicksPerDay / 24},
        {"hours since 1970-01-01 00:00:00 -0600", "standard", 0, kUnixEpochFileTime + kTicksPerDay / 4},
        // Julian 2000-01-01 is Gregorian 2000-01-14.
        {"days since 2000-01-01", "julian", 0, FileTimeOf(2000, 1, 14)},
        // Model calendars: fields taken as Gregorian; days the Gregorian calendar lacks clamp to the month's
        // end.
        {"days since 2004-01-01", "noleap", 59, FileTimeOf(2004, 3, 1)},
        {"days since 2004-01-01", "365_day", 365, FileTimeOf(2005, 1, 1)},
        {"days since 2001-01-01", "all_leap", 59, FileTimeOf(2001, 2, 28)},
        {"days since 2001-01-01", "366_day", 60, FileTimeOf(2001, 3, 1)},
        {"days since 2000-01-01", "360_day", 59, FileTimeOf(2000, 2, 29)},
        {"days since 2000-01-01", "360_day", 360, FileTimeOf(2001, 1, 1)},
        {"DAYS SINCE 1601-01-01", "Standard", 0, 0},
    };
    for (const FileTimeCase& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " / " + c.calendar + " / " + std::to_string(c.value));
        const std::optional<int64_t> ft = CfTime::ToFileTime(c.value, c.units, c.calendar);
        // The assertion has to come before the dereference, as reading an empty optional is
        // undefined.
        ASSERT_TRUE(ft.has_value());
        EXPECT_EQ(*ft, c.expected);
    }
}

TEST(CfTime, StandardCalendarSwitchesAtGregorianReform) {
    // The standard calendar goes straight from 1582-10-04 to 1582-10-15, so one day crosses the
    // gap in either direction.
    const auto f = CfTime::ToFields(1, "days since 1582-10-04", "standard");
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, Date(1582, 10, 15));
    const auto before = CfTime::ToFields(-1, "days since 1582-10-15", "gregorian");
    ASSERT_TRUE(before);
    EXPECT_EQ(*before, Date(1582, 10, 4));
    // Julian leap day 1500-02-29 exists in the standard calendar, not in the proleptic Gregorian one.
    EXPECT_TRUE(CfTime::ParseUnits("days since 1500-02-29", "standard"));
    EXPECT_FALSE(CfTime::ParseUnits("days since 1500-02-29", "proleptic_gregorian"));
    // October 10 is among the ten dates dropped by the reform, so it cannot serve as a start
    // there.
    EXPECT_FALSE(CfTime::ParseUnits("days since 1582-10-10", "standard"));
    EXPECT_TRUE(CfTime::ParseUnits("days since 1582-10-10", "proleptic_gregorian"));
}

TEST(CfTime, FieldsOfModelCalendars) {
    // Unlike file times, fields are not clamped: with months of 30 days, day 59 is 30 + 29, which
    // stays February 30.
    EXPECT_EQ(*CfTime::ToFields(59, "days since 2000-01-01", "360_day"), Date(2000, 2, 30));
    EXPECT_EQ(*CfTime::ToFields(59, "days since 2001-01-01", "all_leap"), Date(2001, 2, 29));
    EXPECT_EQ(*CfTime::ToFields(59, "days since 2004-01-01", "noleap"), Date(2004, 3, 1));
    // Year 0 exists and comes directly before year 1.
    EXPECT_EQ(*CfTime::ToFields(-1, "days since 0001-01-01", "noleap"), Date(0, 12, 31));
    EXPECT_EQ(*CfTime::ToFields(1.75, "days since 2000-01-01", "360_day"), Date(2000, 1, 2, 18));
    EXPECT_FALSE(CfTime::FromFields(Date(2001, 2, 29), "days since 2001-01-01", "noleap"));
    EXPECT_EQ(*CfTime::FromFields(Date(2001, 2, 30), "days since 2001-01-01", "360_day"), 59.0);
}

TEST(CfTime, RoundTripsThroughFields) {
    const char* calendars[] = {"standard", "proleptic_gregorian", "julian", "noleap", "all_leap", "360_day"};
    // The values reach across the calendars' differences: -200000.125 days falls in the 14th
    // century, before the reform, and days 59 and 60 surround the end of February 1900, a leap
    // year in the Julian calendar but not in the Gregorian one.
    const double values[] = {0, 1, -1, 0.5, 365.25, -200000.125, 1234567.75, 59, 60};
    for (const char* cal : calendars) {
        for (double v : values) {
            SCOPED_TRACE(std::string(cal) + " " + std::to_string(v));
            const auto f = CfTime::ToFields(v, "days since 1900-01-01 06:00", cal);
            ASSERT_TRUE(f);
            EXPECT_TRUE(CfTime::IsValid(*f, *CfTime::ParseCalendar(cal)));
            const auto back = CfTime::FromFields(*f, "days since 1900-01-01 06:00", cal);
            ASSERT_TRUE(back);
            // The tolerance is in days, so 1e-9 allows about 86 microseconds.
            EXPECT_NEAR(*back, v, 1e-9);
        }
    }
}

TEST(CfTime, FileTimeRoundTrip) {
    const auto u = CfTime::ParseUnits("seconds since 1990-06-01 12:00:00", "standard");
    ASSERT_TRUE(u);
    for (double v : {0.0, 1.5, -3600.0, 1e9}) {
        const auto ft = CfTime::ToFileTime(v, *u);
        ASSERT_TRUE(ft);
        EXPECT_DOUBLE_EQ(*CfTime::FromFileTime(*ft, *u), v);
    }
    const auto noleap = CfTime::ParseUnits("days since 2004-01-01", "noleap");
    // This direction does not clamp: a real February 29 has no counterpart in noleap and gives no
    // result. March 1 is then day 31 + 28 = 59, although 60 real days have passed.
    EXPECT_FALSE(CfTime::FromFileTime(FileTimeOf(2004, 2, 29), *noleap));
    EXPECT_DOUBLE_EQ(*CfTime::FromFileTime(FileTimeOf(2004, 3, 1), *noleap), 59.0);
}

TEST(CfTime, AutomationDates) {
    EXPECT_DOUBLE_EQ(*CfTime::ToAutomationDate(0, "days since 1899-12-30", ""), 0.0);
    EXPECT_DOUBLE_EQ(*CfTime::ToAutomationDate(36, "hours since 1899-12-30", ""), 1.5);
    // Before the epoch the day counts back and the time of day forward: 1899-12-29 06:00 is -1.25.
    EXPECT_DOUBLE_EQ(*CfTime::ToAutomationDate(-18, "hours since 1899-12-30", ""), -1.25);
    EXPECT_DOUBLE_EQ(*CfTime::ToAutomationDate(0, "days since 1970-01-01", ""), 25569.0);
    const auto u = CfTime::ParseUnits("hours since 1899-12-30", "standard");
    // The whole part and the fraction are taken apart: one day back, then a quarter day forward,
    // is -0.75 days or -18 hours.
    EXPECT_DOUBLE_EQ(*CfTime::FromAutomationDate(-1.25, *u), -18.0);
    EXPECT_DOUBLE_EQ(*CfTime::FromAutomationDate(2.75, *u), 66.0);
    // Automation dates cover the years 100 to 9999, so a date on either side gives no result.
    EXPECT_FALSE(CfTime::ToAutomationDate(0, "days since 0050-01-01", ""));
    EXPECT_FALSE(CfTime::ToAutomationDate(0, "days since 10000-01-01", ""));
}

TEST(CfTime, UnrepresentableValuesGiveNoResult) {
    const auto u = CfTime::ParseUnits("days since 1970-01-01", "standard");
    ASSERT_TRUE(u);
    // 1e300 is finite, so a check for NaN and infinity alone would not stop it, yet it lies far
    // beyond what a 64-bit tick count holds.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (double v : bad) {
        EXPECT_FALSE(CfTime::ToFileTime(v, *u));
        EXPECT_FALSE(CfTime::ToAutomationDate(v, *u));
        EXPECT_FALSE(CfTime::ToFields(v, *u));
    }
    EXPECT_FALSE(CfTime::ToFileTime(-1, "days since 1601-01-01", ""));  // before the file-time epoch
    EXPECT_FALSE(CfTime::ToFileTime(0, "days since 30829-01-01", ""));  // past the largest file time
    EXPECT_FALSE(CfTime::FromFileTime(-5, *u));
}

TEST(CfTime, UnitTexts) {
    EXPECT_TRUE(CfTime::IsTimeUnits("days since 1970-01-01"));
    // Letter case, extra spaces and unpadded numbers are all tolerated.
    EXPECT_TRUE(CfTime::IsTimeUnits("  Seconds  since 1970-1-1 0:0:0 "));
    EXPECT_FALSE(CfTime::IsTimeUnits("m"));
    EXPECT_FALSE(CfTime::IsTimeUnits("furlongs since 1970-01-01"));
    // Each text has a single fault: the wrong word, a missing date, a month, day, hour or zone out
    // of range, trailing text, or slashes as separators.
    const char* bad[] = {"days after 1970-01-01",         "days since",
                         "days since 1970-13-01",         "days since 1970-02-30",
                         "days since 1970-01-01 25:00",   "days since 1970-01-01 00:00 +25:00",
                         "days since 1970-01-01 garbage", "days since 1970/01/01"};
    for (const char* units : bad) {
        SCOPED_TRACE(units);
        EXPECT_FALSE(CfTime::ParseUnits(units, "standard"));
    }
    EXPECT_FALSE(CfTime::ParseUnits("days since 1970-01-01", "none"));
    EXPECT_FALSE(CfTime::ParseUnits("days since 1970-01-01", "lunar"));
    const auto ms = CfTime::ToFileTime(1500, "milliseconds since 1970-01-01 00:00:00.5", "");
    // The 1500 ms add to the half second in the start: 2 seconds, or 20,000,000 ticks.
    EXPECT_EQ(*ms, kUnixEpochFileTime + 20'000'000);
    const auto week = CfTime::ToFields(1, "weeks since 2020-01-01", "");
    EXPECT_EQ(*week, Date(2020, 1, 8));
}

}  // namespace
