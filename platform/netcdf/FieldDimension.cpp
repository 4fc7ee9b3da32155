/*
 * Collects the numbers of one table field over the rows, reduces them to a sorted list without
 * repeats, and writes that list as a dimension with its coordinate variable. The order of calls
 * matters: Add for the rows, then Finish, then IndexOf and Define, with WriteCoordinates after
 * Define has set the variable id. Number converts both the values collected and those looked up.
 */
#include "platform/netcdf/FieldDimension.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/netcdf/NcError.h"

namespace {
constexpr double kSecondsPerDay = 86400.0;
constexpr const char* kTimeUnits = "days since 1970-01-01 00:00:00";
}  // namespace

FieldDimension::FieldDimension(std::string name, std::string units, const features::TableInputField& field)
    : name_(std::move(name)), units_(std::move(units)), field_(field) {
    if (field_.kind == features::TableFieldKind::Text)
        throw NcError(E_INVALIDARG, "text field " + field_.name + " cannot be a dimension");
}

double FieldDimension::Number(const features::TableInputValue& value) const {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    // A real value in a date field counts seconds and becomes days to suit kTimeUnits: 129600
    // gives 1.5.
    if (const auto* real = std::get_if<double>(&value))
        return field_.kind == features::TableFieldKind::Date ? *real / kSecondsPerDay : *real;
    throw NcError(E_INVALIDARG, "field " + field_.name + " has no number");
}

void FieldDimension::Add(const features::TableInputValue& value, long long row) {
    if (std::holds_alternative<std::monostate>(value))
        throw NcError(E_INVALIDARG,
                      "row " + std::to_string(row) + " has no value in dimension field " + field_.name);
    const double number = Number(value);
    // NaN has no place in an ordering and would break the sort and the binary search.
    if (std::isnan(number))
        throw NcError(E_INVALIDARG,
                      "row " + std::to_string(row) + " has no value in dimension field " + field_.name);
    values_.push_back(number);
}

void FieldDimension::Finish() {
    std::sort(values_.begin(), values_.end());
    // unique drops only neighbouring repeats, hence the sort before it: 3, 1, 3 becomes 1, 3.
    values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
}

std::size_t FieldDimension::IndexOf(const features::TableInputValue& value) const {
    const double number = Number(value);
    const auto found = std::lower_bound(values_.begin(), values_.end(), number);
    // lower_bound may land on the next larger value, so equality is checked. Exact comparison
    // works because both sides went through Number.
    if (found == values_.end() || *found != number)
        throw NcError(E_FAIL, "value of field " + field_.name + " missing from its dimension");
    return static_cast<std::size_t>(found - values_.begin());
}

std::string FieldDimension::Text(std::size_t index) const {
    if (index >= values_.size()) return {};
    char text[64];
    if (field_.kind == features::TableFieldKind::Date) {
        // Rounds rather than truncates, since days times 86400 can fall just short of a whole
        // second.
        const auto seconds = static_cast<time_t>(std::llround(values_[index] * kSecondsPerDay));
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    } else {
        // 17 significant digits tell any two different doubles apart.
        std::snprintf(text, sizeof text, "%.17g", values_[index]);
    }
    return text;
}

void FieldDimension::Define(NetCDFOutputFile& file) {
    dimension_ = file.DefineDimension(name_, values_.size());
    nc_type type = NC_DOUBLE;
    if (field_.kind == features::TableFieldKind::Integer) type = NC_INT;
    if (field_.kind == features::TableFieldKind::Integer64) type = NC_INT64;
    // Sharing the dimension's name is what makes this its coordinate variable.
    variable_ = file.DefineVariable(name_, type, {dimension_}, "dimension");
    file.PutText(variable_, "long_name", field_.name);
    if (field_.kind == features::TableFieldKind::Date) {
        file.PutText(variable_, "standard_name", "time");
        file.PutText(variable_, "units", kTimeUnits);
        file.PutText(variable_, "calendar", "standard");
        file.PutText(variable_, "axis", "T");
    } else if (!units_.empty()) {
        file.PutText(variable_, "units", units_);
    }
}

void FieldDimension::WriteCoordinates(NetCDFOutputFile& file) const {
    if (values_.empty()) return;
    file.WriteDoubles(variable_, 0, values_);
}
