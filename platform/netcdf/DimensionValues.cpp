/*
 * Loads the coordinate values of one dimension, gives each a display text, and finds the index
 * that a text or VARIANT names. Read fills the object and settles its kind, which then decides
 * whether a value comes from the index itself, numbers_ or texts_. Match compares a text with
 * Format's output first, then hands dates to MatchFields and numbers to MatchNumber. These
 * searches run linearly from index 0, so the lowest index that passes wins among duplicates.
 */
#include "platform/netcdf/DimensionValues.h"

#include <netcdf.h>

#include <charconv>
#include <cmath>
#include <type_traits>

#include "platform/ncio/NcTypeDispatch.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/netcdf/NcFile.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"

namespace {
// The result points into the caller's text and must not outlive it; blank input gives an empty
// view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsIntegerType(int type) {
    return type == NC_BYTE || type == NC_UBYTE || type == NC_SHORT || type == NC_USHORT || type == NC_INT ||
           type == NC_UINT || type == NC_INT64 || type == NC_UINT64;
}

template <class T>
std::string Shortest(T value) {
    // 64 characters hold any 64-bit integer and any shortest float or double, so the conversion
    // cannot run out of room.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole text as one decimal number; none for anything else.
std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    // from_chars takes a leading minus but no plus, so the plus is dropped here and "+5" reads as
    // 5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end of the text: "12abc" stops after 12 and gives none.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    // "inf" and "nan" read as numbers but name no position along a dimension.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The ISO 8601 text of calendar fields, in the form DateTime writes. A model-calendar day that the Gregorian
// calendar lacks (February 30 of a 360-day year) keeps its own day number in the same form.
std::string FormatFields(const CfTime::Fields& f) {
    DateTime date;
    if (DateTime::FromFields(static_cast<int>(f.year), f.month, f.day, f.hour, f.minute, f.second, f.ticks,
                             &date))
        return date.ToUtf8Text();
    // Tries again with day 1, which every month has; the real day is put into the text afterwards.
    if (!DateTime::FromFields(static_cast<int>(f.year), f.month, 1, f.hour, f.minute, f.second, f.ticks,
                              &date))
        return {};
    std::string text = date.ToUtf8Text();
    const std::string day = (f.day < 10 ? "0" : "") + std::to_string(f.day);
    // Starting at 1 skips the minus sign of a negative year. In "2001-02-01" the dash is at 4, so
    // the day is the two characters from 8.
    const auto firstDash = text.find('-', 1);
    if (firstDash == std::string::npos || text.size() < firstDash + 6) return {};
    text.replace(firstDash + 4, 2, day);
    return text;
}

bool SameInstant(const CfTime::Fields& a, const CfTime::Fields& b) {
    if (a.year != b.year || a.month != b.month || a.day != b.day) return false;
    // 60LL makes the sum 64-bit before it is multiplied by the ticks per second.
    const int64_t ta = ((a.hour * 60LL + a.minute) * 60 + a.second) * DateTime::kTicksPerSecond + a.ticks;
    const int64_t tb = ((b.hour * 60LL + b.minute) * 60 + b.second) * DateTime::kTicksPerSecond + b.ticks;
    return std::llabs(ta - tb) < DateTime::kTicksPerSecond / 1000;  // within a millisecond
}

CfTime::Fields FieldsOf(const DateTime& d) {
    CfTime::Fields f;
    f.year = d.Year();
    f.month = d.Month();
    f.day = d.Day();
    f.hour = d.Hour();
    f.minute = d.Minute();
    f.second = d.Second();
    f.ticks = d.SubSecondTicks();
    return f;
}

// vt tells which union member is valid, so no other may be read. 64-bit integers beyond 2^53 are
// rounded to the nearest double; types not listed, such as VT_BOOL or VT_EMPTY, give none.
std::optional<double> NumberOfVariant(const VARIANT& v) {
    switch (v.vt) {
        case VT_I1:
            return v.cVal;
        case VT_UI1:
            return v.bVal;
        case VT_I2:
            return v.iVal;
        case VT_UI2:
            return v.uiVal;
        case VT_I4:
        case VT_INT:
            return v.lVal;
        case VT_UI4:
        case VT_UINT:
            return v.ulVal;
        case VT_I8:
            return static_cast<double>(v.llVal);
        case VT_UI8:
            return static_cast<double>(v.ullVal);
        case VT_R4:
            return v.fltVal;
        case VT_R8:
            return v.dblVal;
        default:
            return std::nullopt;
    }
}
}  // namespace

DimensionValues DimensionValues::Read(const NcFile& file, int dim) {
    DimensionValues values;
    // at() throws for a dim out of range, a negative one included, since the cast makes it huge.
    values.size_ = file.Dimensions().at(static_cast<size_t>(dim)).size;
    const int coord = file.CoordinateVariable(dim);
    // The kind stays Index and numbers_ stays empty, so code that reads numbers_ directly must
    // rule this kind out first.
    if (coord < 0) return values;
    const NcFile::Variable& var = file.Variables()[static_cast<size_t>(coord)];
    values.type_ = var.type;
    if (var.type == NC_CHAR || var.type == NC_STRING) {
        values.kind_ = Kind::Text;
        values.texts_ = file.ReadTexts(var);
        return values;
    }
    values.kind_ = Kind::Number;
    values.numbers_ = file.ReadAllAsDouble(var);
    const auto scale = file.NumberAttribute(var.id, "scale_factor");
    const auto offset = file.NumberAttribute(var.id, "add_offset");
    // Unpacks the stored values; a missing attribute counts as 1 or 0. With scale 0.1 and offset
    // 20, a stored 55 becomes 25.5. The type must change too, or Format would treat the value as
    // an integer and print 25.
    if (scale || offset) {
        const double s = scale ? scale->front() : 1.0, o = offset ? offset->front() : 0.0;
        for (double& v : values.numbers_) v = v * s + o;
        values.type_ = NC_DOUBLE;
    }
    values.units_ = file.TextAttribute(var.id, "units").value_or("");
    // Comes after unpacking, because the units apply to the unpacked values. Units that look like
    // time but do not parse leave the kind at Number.
    if (CfTime::IsTimeUnits(values.units_)) {
        const std::string calendar = file.TextAttribute(var.id, "calendar").value_or("");
        if (auto units = CfTime::ParseUnits(values.units_, calendar)) {
            values.kind_ = Kind::Time;
            values.time_ = *units;
        }
    }
    return values;
}

LONG DimensionValues::TypeCode() const {
    switch (kind_) {
        case Kind::Index:
            return NetCDFDimensionIndex;
        case Kind::Text:
            return NetCDFDimensionText;
        case Kind::Time:
            return NetCDFDimensionDate;
        case Kind::Number:
            break;
    }
    // Only Number gets here. Integers of one or two bytes, signed or not, count as small integers;
    // unsigned int and the 64-bit integers fall through to double.
    return ncio::VisitNcNumber(
        type_,
        []<typename T>() -> LONG {
            if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) return NetCDFDimensionSmallInteger;
            if constexpr (std::is_same_v<T, int>) return NetCDFDimensionInteger;
            if constexpr (std::is_same_v<T, float>) return NetCDFDimensionSingle;
            return NetCDFDimensionDouble;
        },
        []() -> LONG { return NetCDFDimensionDouble; });
}

std::string DimensionValues::Format(size_t index) const {
    if (index >= size_) return {};
    switch (kind_) {
        case Kind::Index:
            return std::to_string(index);
        case Kind::Text:
            return index < texts_.size() ? texts_[index] : std::string();
        case Kind::Time:
            if (auto fields = CfTime::ToFields(numbers_[index], time_)) {
                std::string text = FormatFields(*fields);
                if (!text.empty()) return text;
            }
            return Shortest(numbers_[index]);  // a time the calendar cannot place: its raw value
        case Kind::Number:
            break;
    }
    const double v = numbers_[index];
    // Whole numbers are written out in full (5000000, not 5e+06) while that is exact.
    const double wholeLimit = type_ == NC_FLOAT ? 1e7 : 1e15;
    // Integer types take this path at any size, floating ones only below the limit: as NC_FLOAT,
    // 5000000 is written in full, but 2e7 goes on to the shortest form. The finite check keeps NaN
    // and infinity out of the cast, where they would be undefined behaviour.
    if (std::isfinite(v) && (IsIntegerType(type_) || (std::trunc(v) == v && std::fabs(v) < wholeLimit)))
        return Shortest(static_cast<long long>(v));
    // Narrowing first gives the float's own digits: 0.1 stored as a float would otherwise print as
    // 0.10000000149011612.
    if (type_ == NC_FLOAT) return Shortest(static_cast<float>(v));
    return Shortest(v);
}

std::optional<double> DimensionValues::Number(size_t index) const {
    if (index >= size_) return std::nullopt;
    if (kind_ == Kind::Index) return static_cast<double>(index);
    if (kind_ == Kind::Text) return std::nullopt;
    return numbers_[index];
}

std::optional<double> DimensionValues::AutomationDate(size_t index) const {
    if (kind_ != Kind::Time || index >= size_) return std::nullopt;
    return CfTime::ToAutomationDate(numbers_[index], time_);
}

std::optional<size_t> DimensionValues::MatchNumber(double value) const {
    if (kind_ == Kind::Text || !std::isfinite(value)) return std::nullopt;
    for (size_t i = 0; i < size_; ++i) {
        const double v = *Number(i);
        if (v == value) return i;
        // A float coordinate widened to double differs from the decimal a user types, so 0.1 is
        // found only when both sides are compared as floats.
        if (type_ == NC_FLOAT && kind_ == Kind::Number && static_cast<float>(v) == static_cast<float>(value))
            return i;
        // The tolerance is relative: about 1e-6 at a value of 1000000, and nothing at 0, where
        // this test needs equality.
        if (std::fabs(v - value) <= 1e-12 * std::fmax(std::fabs(v), std::fabs(value))) return i;
    }
    return std::nullopt;
}

std::optional<size_t> DimensionValues::MatchFields(const CfTime::Fields& wanted) const {
    // numbers_ is read up to size_, so callers must have checked that the kind is Time. Values the
    // calendar cannot place are skipped.
    for (size_t i = 0; i < size_; ++i) {
        auto fields = CfTime::ToFields(numbers_[i], time_);
        if (fields && SameInstant(*fields, wanted)) return i;
    }
    return std::nullopt;
}

std::optional<size_t> DimensionValues::Match(std::string_view text) const {
    text = Trim(text);
    // Trying the list texts first finds even those that no parser would take, such as February 30
    // of a 360-day year.
    for (size_t i = 0; i < size_; ++i)
        if (Format(i) == text) return i;
    if (kind_ == Kind::Text) {
        // A second pass, so that an exact text wins over an earlier one that differs only in case:
        // with "Ab" and "AB" stored, "AB" gives index 1.
        const String wanted(text);
        for (size_t i = 0; i < size_; ++i)
            if (String::CompareNoCase(String(Format(i)).View(), wanted.View()) == 0) return i;
        return std::nullopt;
    }
    if (kind_ == Kind::Time) {
        DateTime date;
        // A text that parses as a date is settled here, found or not; only other texts go on to be
        // read as a raw time value.
        if (DateTime::Parse(text, &date)) return MatchFields(FieldsOf(date));
    }
    if (auto number = ParseNumber(text)) return MatchNumber(*number);
    return std::nullopt;
}

std::optional<size_t> DimensionValues::Match(const VARIANT& value) const {
    if (value.vt == VT_BSTR) return Match(BString(value.bstrVal).Utf8());
    if (value.vt == VT_DATE) {
        DateTime date;
        // A date is never compared with plain numbers: for any kind but Time the answer is none.
        if (kind_ != Kind::Time || !DateTime::FromAutomationDate(value.date, &date)) return std::nullopt;
        return MatchFields(FieldsOf(date));
    }
    if (auto number = NumberOfVariant(value)) return MatchNumber(*number);
    return std::nullopt;
}
