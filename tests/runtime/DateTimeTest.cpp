/*
 * Checks DateTime against the forms it converts to and from: automation dates, ISO-like text, file
 * times and system times. Most checks go through a DateTime and back, so they show both the value
 * and what the conversion rounds away. Text keeps 100-nanosecond ticks, while values read from an
 * automation date are rounded to the millisecond. Input outside a form's range has to be refused,
 * not wrapped or clipped.
 */
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/com/WinError.h"

namespace {
// Turns a refused date into the text "failure", so valid and invalid dates fit in one table.
std::string AutomationText(DATE d) {
    DateTime t;
    if (!DateTime::FromAutomationDate(d, &t)) return "failure";
    return t.ToUtf8Text();
}

TEST(DateTime, EdgeDates) {
    struct Case {
        DATE date;
        const char* text;
    };
    // The whole part of an automation date counts days from 1899-12-30, and the fraction adds time
    // forward even when the date is negative: -1.25 is day -1, 1899-12-29, plus a quarter of a
    // day, 06:00. So -0.5 and 0.5 mean the same noon. For 2958465.999 the fraction is 0.999 *
    // 86400 = 86313.6 seconds, 23:58:33.6.
    const Case cases[] = {
        {0.0, "1899-12-30"},
        {1.0, "1899-12-31"},
        {-1.0, "1899-12-29"},
        {-1.25, "1899-12-29T06:00:00"},
        {-0.5, "1899-12-30T12:00:00"},
        {2.5, "1900-01-01T12:00:00"},
        {60.0, "1900-02-28"},
        {61.0, "1900-03-01"},  // 1900 is not a leap year
        {36526.0, "2000-01-01"},
        {36585.0, "2000-02-29"},  // 2000 is
        {45352.75, "2024-03-01T18:00:00"},
        {45352.0 + 1.0 / 86400.0, "2024-03-01T00:00:01"},
        {45352.0 + 0.5 / 86400.0, "2024-03-01T00:00:00.5"},
        {45352.0 + 0.25 / 86400000.0, "2024-03-01"},  // below a millisecond: rounded away
        {45352.999999999, "2024-03-02"},              // rounds up across midnight
        {-693593.0, "0001-01-01"},
        {2958465.0, "9999-12-31"},
        {2958465.999, "9999-12-31T23:58:33.6"},
        {-693594.0, "failure"},
        {2958466.0, "failure"},
        {std::nan(""), "failure"},
        {INFINITY, "failure"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutomationText(c.date), c.text) << c.date;
}

TEST(DateTime, TextRoundTripsAndParsing) {
    struct Case {
        const char* text;
        const char* canonical;  // nullptr: refused
    };
    // A fraction of a second is rounded to seven digits and loses its trailing zeros. Rounding can
    // carry all the way up: 59.99999999 on New Year's Eve becomes the first of January. Fields
    // need their full width, and a "Z" is taken only after a time.
    const Case cases[] = {
        {"2024-03-01", "2024-03-01"},
        {"2024-03-01T00:00:00", "2024-03-01"},
        {"2024-03-01 06:30", "2024-03-01T06:30:00"},
        {"2024-03-01t06:30:15Z", "2024-03-01T06:30:15"},
        {"  2024-03-01T06:30:15.250  ", "2024-03-01T06:30:15.25"},
        {"2024-03-01T06:30:15,5", "2024-03-01T06:30:15.5"},
        {"2024-03-01T06:30:15.123456789", "2024-03-01T06:30:15.1234568"},
        {"2024-12-31T23:59:59.99999999", "2025-01-01"},
        {"2024-02-29", "2024-02-29"},
        {"2023-02-29", nullptr},
        {"2024-13-01", nullptr},
        {"2024-03-01T24:00:00", nullptr},
        {"2024-03-01T12:60", nullptr},
        {"2024-3-1", nullptr},
        {"24-03-01", nullptr},
        {"2024-03-01T", nullptr},
        {"2024-03-01Z", nullptr},
        {"2024-03-01T06:30+01:00", nullptr},
        {"0000-01-01", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        DateTime t;
        const bool ok = DateTime::Parse(std::string_view(c.text), &t);
        if (c.canonical == nullptr) {
            EXPECT_FALSE(ok) << c.text;
            continue;
        }
        ASSERT_TRUE(ok) << c.text;
        EXPECT_EQ(t.ToUtf8Text(), c.canonical) << c.text;
        DateTime back;
        // The canonical text has to parse back to an equal value, so writing a date out and
        // reading it in loses nothing.
        ASSERT_TRUE(DateTime::Parse(t.ToText(), &back));
        EXPECT_EQ(back, t);
    }
}

TEST(DateTime, AutomationDateRoundTripKeepsMilliseconds) {
    for (DATE d : {-657434.5, -1.75, 0.0, 0.001, 36526.5, 45352.123, 2958465.5}) {
        DateTime t;
        ASSERT_TRUE(DateTime::FromAutomationDate(d, &t)) << d;
        DateTime again;
        ASSERT_TRUE(DateTime::FromAutomationDate(t.ToAutomationDate(), &again));
        EXPECT_EQ(again, t) << d;
        // 1e-8 of a day is 0.864 ms, just above the half millisecond that rounding may shift a
        // date.
        EXPECT_NEAR(std::fabs(t.ToAutomationDate() - d), 0.0, 1e-8) << d;
    }
    // Between -1 and 0 the integer day is 0, so the time counts forward from 1899-12-30: the positive date.
    DateTime t;
    ASSERT_TRUE(DateTime::FromAutomationDate(-0.25, &t));
    EXPECT_EQ(t.ToAutomationDate(), 0.25);
}

TEST(DateTime, FileTimes) {
    // 1970-01-01 is 11644473600 seconds after 1601-01-01.
    const std::uint64_t unixEpoch = 116444736000000000ull;
    // A FILETIME holds its 64-bit count of 100 ns ticks as two 32-bit halves, hence the mask and
    // the shift.
    FILETIME ft{static_cast<DWORD>(unixEpoch & 0xFFFFFFFF), static_cast<DWORD>(unixEpoch >> 32)};
    DateTime t;
    ASSERT_TRUE(DateTime::FromFileTime(ft, &t));
    EXPECT_EQ(t.ToUtf8Text(), "1970-01-01");
    EXPECT_EQ(t.ToAutomationDate(), 25569.0);
    FILETIME back{};
    ASSERT_TRUE(t.ToFileTime(&back));
    EXPECT_EQ(back.dwLowDateTime, ft.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, ft.dwHighDateTime);

    DateTime early;
    // The day before the FILETIME epoch is a valid DateTime, but it has no file time.
    ASSERT_TRUE(DateTime::FromFields(1600, 12, 31, 0, 0, 0, 0, &early));
    EXPECT_FALSE(early.ToFileTime(&back));
    ASSERT_TRUE(DateTime::FromTicks(0, &early));
    EXPECT_EQ(early.ToUtf8Text(), "1601-01-01");
    EXPECT_FALSE(DateTime::FromTicks(~0ull, &early));  // year 58 000 and more

    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(st.wYear, 1970);
    EXPECT_EQ(st.wDayOfWeek, 4);  // a Thursday
    DATE d = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &d));
    EXPECT_EQ(d, 25569.0);
    // Clears the error left by earlier calls, so the code read below belongs to the month 13.
    SetLastError(0);
    st.wMonth = 13;
    EXPECT_FALSE(SystemTimeToVariantTime(&st, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(VariantTimeToSystemTime(std::nan(""), &st));

    // Sub-millisecond ticks reach the automation date; the way back rounds to the millisecond.
    const std::uint64_t noonPlus = unixEpoch + 432'000'000'000ull + 1'234ull;  // 12:00:00.0001234
    FILETIME precise{static_cast<DWORD>(noonPlus & 0xFFFFFFFF), static_cast<DWORD>(noonPlus >> 32)};
    ASSERT_EQ(FileTimeToAutomationDate(precise, &d), S_OK);
    // Half a day is 432e9 of the 864e9 ticks in a day. The extra 1234 ticks are about 1.4e-9 of a
    // day, far above the tolerance, so losing them would fail here.
    EXPECT_NEAR(d, 25569.5 + 1234.0 / 864e9, 1e-11);
    ASSERT_EQ(AutomationDateToFileTime(d, &back), S_OK);
    // The extra 0.1234 ms is under half a millisecond, so the way back lands exactly on noon.
    EXPECT_EQ((static_cast<std::uint64_t>(back.dwHighDateTime) << 32) | back.dwLowDateTime,
              unixEpoch + 432'000'000'000ull);
    EXPECT_EQ(AutomationDateToFileTime(-109206.0, &back), E_INVALIDARG);  // 1600-12-31
    EXPECT_EQ(FileTimeToAutomationDate(precise, nullptr), E_POINTER);
}
}  // namespace
