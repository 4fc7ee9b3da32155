/*
 * Converts between calendar fields, automation dates, file times, SYSTEMTIME and ISO text, with
 * one value in the middle: a signed day count from 1899-12-30 plus 100-ns ticks since that day's
 * midnight. The static factories check their input and build this pair; the output methods derive
 * everything from it. The ticks stay within 0 to one day less one tick, even for days before 1899,
 * so a carry must move into the day count. The free functions at the end chain a factory and an
 * output method and translate failure into their own error style.
 */
#include "platform/runtime/DateTime.h"

#include <cmath>

#include "platform/com/WinError.h"
#include "platform/runtime/UTF8Util.h"

namespace {
// Add this to a stored day count to get days since 1970, and subtract it to go back.
constexpr std::int64_t kEpochFrom1970 = -25569;  // 1899-12-30 counted from 1970-01-01
constexpr std::int64_t kDaysFrom1601 = 109205;   // 1601-01-01 to 1899-12-30
constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kTicksPerMs = 10'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end, where it shifts no later month.
    y -= m <= 2;
    // Rounds down for negative years too, since C++ division truncates: year -1 gives era -1,
    // which keeps yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Months are numbered from March = 0, and (153 * month + 2) / 5 is the number of days before
    // that month: April is 1 and gives 155 / 5 = 31, May is 2 and gives 308 / 5 = 61.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 itself, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
void CivilFromDays(std::int64_t z, int* year, int* month, int* day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 cannot run into the next
    // year. The era's last day, 146096, becomes 146096 - 100 + 4 - 1 = 145999, which gives year
    // 399 and not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Reverses the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 /
    // 153 = 1, April.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yoe + era * 400 + (m <= 2));
    *month = m;
    *day = d;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The bounds are in stored day counts, from 1899-12-30: -693593 for 0001-01-01 and 2958465 for
// 9999-12-31.
const std::int64_t kMinDays = DaysFromCivil(1, 1, 1) - kEpochFrom1970;
const std::int64_t kMaxDays = DaysFromCivil(9999, 12, 31) - kEpochFrom1970;

// A small cursor over ASCII text for the ISO parser.
class Scanner {
  public:
    explicit Scanner(std::string_view t) : t_(t) {}
    bool AtEnd() const { return i_ >= t_.size(); }
    // The NUL at the end matches no digit or separator, so Take and Digits fail there without
    // bounds checks of their own.
    char Peek() const { return AtEnd() ? '\0' : t_[i_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // Exactly n digits.
    bool Digits(int n, int* value) {
        int v = 0;
        for (int k = 0; k < n; ++k) {
            const char c = Peek();
            // Digits already read stay consumed on failure. Parse gives up at that point, so
            // nothing needs rewinding.
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
            ++i_;
        }
        *value = v;
        return true;
    }
    // One or more digits as a fraction of a second in 100-ns ticks, rounded; may round up to a whole second.
    bool Fraction(std::int64_t* ticks) {
        std::int64_t v = 0;
        int count = 0;
        int roundDigit = -1;
        while (Peek() >= '0' && Peek() <= '9') {
            // Seven digits make whole ticks, the eighth decides the rounding and the rest are
            // skipped, so v stays at or below 10,000,000 however long the text is.
            if (count < 7)
                v = v * 10 + (Peek() - '0');
            else if (count == 7)
                roundDigit = Peek() - '0';
            ++count;
            ++i_;
        }
        if (count == 0) return false;
        // Scales a short fraction up to ticks: ".5" becomes 5,000,000.
        for (int k = count; k < 7; ++k) v *= 10;
        if (roundDigit >= 5) ++v;
        *ticks = v;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n')) ++i_;
    }

  private:
    std::string_view t_;
    std::size_t i_ = 0;
};

void Append2(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}
}  // namespace

bool DateTime::InRange(std::int64_t days) {
    return days >= kMinDays && days <= kMaxDays;
}

bool DateTime::FromFields(int year, int month, int day, int hour, int minute, int second, std::int64_t ticks,
                          DateTime* out) {
    if (out == nullptr) return false;
    // The month is checked before DaysInMonth uses it as an array index, so this order must stay.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    if (ticks < 0 || ticks >= kTicksPerSecond) return false;
    const std::int64_t days = DaysFromCivil(year, month, day) - kEpochFrom1970;
    *out = DateTime(days, ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + ticks);
    return true;
}

bool DateTime::FromAutomationDate(DATE date, DateTime* out) {
    if (out == nullptr || !std::isfinite(date)) return false;
    // Must come before the cast, because converting a double outside the int64 range is undefined.
    // The margin of a day at each end lets in fractions of the outermost days: -693593.5 is noon
    // on 0001-01-01.
    if (date <= static_cast<double>(kMinDays) - 1.0 || date >= static_cast<double>(kMaxDays) + 1.0)
        return false;
    std::int64_t days = static_cast<std::int64_t>(date);  // toward zero: the day the fraction counts from
    // The fraction counts forward whatever the sign: -1.25 gives day -1 and 0.25, which is 06:00.
    // Both -0.25 and 0.25 therefore mean 06:00 on day 0.
    const double fraction = std::fabs(date - static_cast<double>(days));
    std::int64_t ms = std::llround(fraction * static_cast<double>(kMsPerDay));
    // A time within half a millisecond of midnight rounds up to a full day and moves to the next
    // date, which on 9999-12-31 leaves the range; hence the check below.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++days;
    }
    if (!InRange(days)) return false;
    *out = DateTime(days, ms * kTicksPerMs);
    return true;
}

bool DateTime::FromTicks(std::uint64_t ticksSince1601, DateTime* out) {
    if (out == nullptr) return false;
    const auto perDay = static_cast<std::uint64_t>(kTicksPerDay);
    // Dividing while still unsigned keeps the largest inputs from turning negative; the quotient
    // fits easily in int64.
    const auto days = static_cast<std::int64_t>(ticksSince1601 / perDay) - kDaysFrom1601;
    if (!InRange(days)) return false;
    *out = DateTime(days, static_cast<std::int64_t>(ticksSince1601 % perDay));
    return true;
}

bool DateTime::FromFileTime(const FILETIME& ft, DateTime* out) {
    return FromTicks((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, out);
}

bool DateTime::Parse(std::u16string_view text, DateTime* out) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text) {
        // The accepted forms are pure ASCII, so other characters can be refused here and the rest
        // narrowed one to one.
        if (c >= 0x80) return false;
        narrow += static_cast<char>(c);
    }
    return Parse(std::string_view(narrow), out);
}

bool DateTime::Parse(std::string_view text, DateTime* out) {
    if (out == nullptr) return false;
    Scanner s(text);
    s.SkipBlanks();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t ticks = 0;
    if (!s.Digits(4, &year) || !s.Take('-') || !s.Digits(2, &month) || !s.Take('-') || !s.Digits(2, &day))
        return false;
    if (s.Take('T') || s.Take('t') || s.Take(' ')) {
        if (!s.Digits(2, &hour) || !s.Take(':') || !s.Digits(2, &minute)) return false;
        if (s.Take(':')) {
            if (!s.Digits(2, &second)) return false;
            if ((s.Take('.') || s.Take(',')) && !s.Fraction(&ticks)) return false;
        }
        if (!s.Take('Z')) s.Take('z');
    }
    s.SkipBlanks();
    if (!s.AtEnd()) return false;
    // FromFields refuses a full second of ticks, so the carry is set aside and added after the
    // fields are validated. 1999-12-31T23:59:59.99999996 thus becomes 2000-01-01 at midnight.
    bool carry = ticks >= kTicksPerSecond;  // a fraction that rounded up to a whole second
    if (carry) ticks = 0;
    DateTime parsed;
    if (!FromFields(year, month, day, hour, minute, second, ticks, &parsed)) return false;
    if (carry) {
        parsed.ticks_ += kTicksPerSecond;
        if (parsed.ticks_ >= kTicksPerDay) {
            parsed.ticks_ -= kTicksPerDay;
            if (!InRange(++parsed.days_)) return false;
        }
    }
    *out = parsed;
    return true;
}

DATE DateTime::ToAutomationDate() const {
    const double fraction = static_cast<double>(ticks_) / static_cast<double>(kTicksPerDay);
    const double days = static_cast<double>(days_);
    // On negative days the time is subtracted, mirroring FromAutomationDate: day -1 at 06:00 is
    // -1.25, not -0.75.
    return days_ >= 0 ? days + fraction : days - fraction;
}

bool DateTime::ToFileTime(FILETIME* out) const {
    if (out == nullptr) return false;
    const std::int64_t days1601 = days_ + kDaysFrom1601;
    // File times are unsigned, so a day before 1601 would wrap to a huge value.
    if (days1601 < 0) return false;
    const auto t = static_cast<std::uint64_t>(days1601) * static_cast<std::uint64_t>(kTicksPerDay) +
                   static_cast<std::uint64_t>(ticks_);
    out->dwLowDateTime = static_cast<DWORD>(t & 0xFFFFFFFFu);
    out->dwHighDateTime = static_cast<DWORD>(t >> 32);
    return true;
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(days_ + kEpochFrom1970, &y, &m, &d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(days_ + kEpochFrom1970, &y, &m, &d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(days_ + kEpochFrom1970, &y, &m, &d);
    return d;
}

// Day 0 gives 6. Adding 7 and taking the remainder again keeps earlier days from going negative:
// day -7 gives -1, then 6.
int DateTime::DayOfWeek() const {
    // 1899-12-30 was a Saturday.
    return static_cast<int>(((days_ + 6) % 7 + 7) % 7);
}

std::string DateTime::ToUtf8Text() const {
    int y, m, d;
    CivilFromDays(days_ + kEpochFrom1970, &y, &m, &d);
    std::string out;
    out += static_cast<char>('0' + y / 1000);
    out += static_cast<char>('0' + y / 100 % 10);
    Append2(out, y % 100);
    out += '-';
    Append2(out, m);
    out += '-';
    Append2(out, d);
    if (ticks_ == 0) return out;
    out += 'T';
    Append2(out, Hour());
    out += ':';
    Append2(out, Minute());
    out += ':';
    Append2(out, Second());
    std::int64_t sub = SubSecondTicks();
    if (sub != 0) {
        // Filled from the right so that leading zeros survive: 500 ticks become "0000500", then
        // "00005". The trimming stops because sub was not zero.
        std::string digits(7, '0');
        for (int k = 6; k >= 0; --k, sub /= 10)
            digits[static_cast<std::size_t>(k)] = static_cast<char>('0' + sub % 10);
        while (digits.back() == '0') digits.pop_back();
        out += '.';
        out += digits;
    }
    return out;
}

std::u16string DateTime::ToText() const {
    return UTF8Util::ToUtf16(ToUtf8Text());
}

SYSTEMTIME DateTime::ToSystemTime() const {
    int y, m, d;
    CivilFromDays(days_ + kEpochFrom1970, &y, &m, &d);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek());
    st.wHour = static_cast<WORD>(Hour());
    st.wMinute = static_cast<WORD>(Minute());
    st.wSecond = static_cast<WORD>(Second());
    st.wMilliseconds = static_cast<WORD>(SubSecondTicks() / kTicksPerMs);
    return st;
}

namespace {
// The weekday field is ignored. Milliseconds need their own check, since 1000 or more would spill
// past the second.
bool FromSystemTime(const SYSTEMTIME* st, DateTime* out) {
    if (st == nullptr || st->wMilliseconds > 999) return false;
    return DateTime::FromFields(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond,
                                static_cast<std::int64_t>(st->wMilliseconds) * kTicksPerMs, out);
}

int Fail() {
    SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    return 0;
}
}  // namespace

int VariantTimeToSystemTime(DATE date, SYSTEMTIME* out) {
    DateTime t;
    if (out == nullptr || !DateTime::FromAutomationDate(date, &t)) return Fail();
    *out = t.ToSystemTime();
    return 1;
}

int SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* out) {
    DateTime t;
    if (out == nullptr || !FromSystemTime(time, &t)) return Fail();
    *out = t.ToAutomationDate();
    return 1;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* out) {
    DateTime t;
    if (fileTime == nullptr || out == nullptr || !DateTime::FromFileTime(*fileTime, &t)) return Fail();
    *out = t.ToSystemTime();
    return 1;
}

// Works on a local FILETIME, so *out is written only when every step has succeeded.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out) {
    DateTime t;
    FILETIME ft{};
    if (out == nullptr || !FromSystemTime(time, &t) || !t.ToFileTime(&ft)) return Fail();
    *out = ft;
    return 1;
}

HRESULT FileTimeToAutomationDate(const FILETIME& fileTime, DATE* out) {
    if (out == nullptr) return E_POINTER;
    DateTime t;
    if (!DateTime::FromFileTime(fileTime, &t)) return E_INVALIDARG;
    *out = t.ToAutomationDate();
    return S_OK;
}

HRESULT AutomationDateToFileTime(DATE date, FILETIME* out) {
    if (out == nullptr) return E_POINTER;
    DateTime t;
    FILETIME ft{};
    if (!DateTime::FromAutomationDate(date, &t) || !t.ToFileTime(&ft)) return E_INVALIDARG;
    *out = ft;
    return S_OK;
}
