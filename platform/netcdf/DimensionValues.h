#pragma once
// The coordinate values of one dimension and their texts. This is the one place that formats a dimension's
// values for lists (Format) and the one place that reads a value back to its index (Match), so that every
// text a list offers is accepted back and maps to the index it came from.
//
// Texts: numbers in their shortest exact form (a 32-bit float as a float, integers without a decimal point);
// times of a CF time coordinate as ISO 8601 dates of the coordinate's own calendar ("YYYY-MM-DD" at midnight,
// else "YYYY-MM-DDTHH:MM:SS" with a fraction when there is one); texts as stored, trailing blanks removed;
// indexes ("0", "1", ...) for a dimension without a coordinate variable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/runtime/CfTime.h"

class NcFile;

class DimensionValues {
  public:
    enum class Kind { Index, Number, Text, Time };

    static DimensionValues Read(const NcFile& file, int dim);

    Kind GetKind() const { return kind_; }
    size_t Size() const { return size_; }
    // NetCDFDimensionType of the values.
    LONG TypeCode() const;
    const std::string& Units() const { return units_; }

    std::string Format(size_t index) const;
    // The first index whose value the text names: its own list text, or the same number, date or text written
    // another way (other number forms, any accepted ISO 8601 form, texts without regard to case).
    std::optional<size_t> Match(std::string_view text) const;
    // A VT_BSTR as Match(text); numbers against the stored numbers (the raw time values for a time
    // coordinate); VT_DATE against the dates of a time coordinate, to the millisecond.
    std::optional<size_t> Match(const VARIANT& value) const;

    // The numeric coordinate at index: the stored number, the raw time value, or the index itself; none for
    // texts.
    std::optional<double> Number(size_t index) const;
    // The automation date of a time value; none when the calendar date has no automation date.
    std::optional<double> AutomationDate(size_t index) const;

  private:
    std::optional<size_t> MatchNumber(double value) const;
    std::optional<size_t> MatchFields(const CfTime::Fields& fields) const;

    Kind kind_ = Kind::Index;
    size_t size_ = 0;
    int type_ = 0;  // the coordinate variable's NetCDF type
    std::vector<double> numbers_;
    std::vector<std::string> texts_;
    std::string units_;
    CfTime::Units time_;
};
