/*
 * Carries one output variable from its definition to its data. Define creates the variable and
 * keeps its id; then Resize, Put and Write handle a block of values, once for a grid or repeatedly
 * for batches. The source kind selects both the netCDF type and the storage: texts, 64-bit
 * integers, or doubles for the rest.
 */
#include "platform/netcdf/TableExportColumn.h"

#include <array>
#include <cmath>

using features::TableFieldKind;

namespace {
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

TableExportColumn::TableExportColumn(std::string name, std::string units, Source source, std::string longName)
    : name_(std::move(name)), units_(std::move(units)), longName_(std::move(longName)), source_(source) {}

// Dates fall under the default with real numbers, as they are stored as fractional days.
nc_type TableExportColumn::Type() const {
    switch (source_.kind) {
        case TableFieldKind::Integer:
            return NC_INT;
        case TableFieldKind::Integer64:
            return NC_INT64;
        case TableFieldKind::Text:
            return NC_STRING;
        default:
            return NC_DOUBLE;
    }
}

// Text gets no fill value; a missing text stays the empty string that Resize puts there.
void TableExportColumn::PutFill(NetCDFOutputFile& file) const {
    if (source_.kind == TableFieldKind::Integer) file.PutFill(id_, NC_INT, NC_FILL_INT);
    if (source_.kind == TableFieldKind::Integer64)
        file.PutFill(id_, NC_INT64, static_cast<double>(NC_FILL_INT64));
    if (source_.kind == TableFieldKind::Real || source_.kind == TableFieldKind::Date)
        file.PutFill(id_, NC_DOUBLE, NC_FILL_DOUBLE);
}

void TableExportColumn::Define(NetCDFOutputFile& file, const std::vector<int>& dimensions,
                               const std::string& coordinates, const std::string& gridMapping,
                               std::size_t chunk) {
    id_ = file.DefineVariable(name_, Type(), dimensions);
    if (!dimensions.empty()) {
        // Only the last dimension gets a chunk longer than 1: three dimensions and a chunk of 365
        // give 1, 1, 365.
        std::vector<std::size_t> chunks(dimensions.size(), 1);
        chunks.back() = chunk;
        file.Deflate(id_, 0, chunks);
    }
    if (!longName_.empty()) file.PutText(id_, "long_name", longName_);
    // The units of a date are fixed, because Put converts to exactly these days; units asked for
    // in the request are not used.
    if (source_.kind == TableFieldKind::Date) {
        file.PutText(id_, "units", "days since 1970-01-01 00:00:00");
        file.PutText(id_, "calendar", "standard");
    } else if (!units_.empty()) {
        file.PutText(id_, "units", units_);
    }
    PutFill(file);
    if (!coordinates.empty()) file.PutText(id_, "coordinates", coordinates);
    if (!gridMapping.empty()) file.PutText(id_, "grid_mapping", gridMapping);
}

// Resets each cell as well as the size, so nothing from the previous batch remains where Put
// stores no value. 64-bit integers have their own storage because a double is exact only up to
// 2^53.
void TableExportColumn::Resize(std::size_t size) {
    if (source_.kind == TableFieldKind::Text)
        texts_.assign(size, std::string());
    else if (source_.kind == TableFieldKind::Integer64)
        wholes_.assign(size, NC_FILL_INT64);
    else
        numbers_.assign(size, source_.kind == TableFieldKind::Integer ? NC_FILL_INT : NC_FILL_DOUBLE);
}

// The value must match the column's kind, since Resize prepares storage for that kind alone. A
// value that is no text, integer or double leaves the fill value in place.
void TableExportColumn::Put(std::size_t at, const features::TableInputRow& row) {
    if (source_.field < 0) {
        const std::array<double, 4> coordinates{row.x, row.y, row.z, row.m};
        // Field -1 selects x and -4 selects m. A row without a point, or a coordinate that is NaN,
        // is stored as fill.
        const double coordinate = coordinates[static_cast<std::size_t>(-source_.field - 1)];
        numbers_[at] = row.hasPoint && !std::isnan(coordinate) ? coordinate : NC_FILL_DOUBLE;
        return;
    }
    const features::TableInputValue& value = row.values[static_cast<std::size_t>(source_.field)];
    if (const auto* text = std::get_if<std::string>(&value)) {
        texts_[at] = *text;
    } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        if (source_.kind == TableFieldKind::Integer64)
            wholes_[at] = *whole;
        else
            numbers_[at] = static_cast<double>(*whole);
    } else if (const auto* real = std::get_if<double>(&value)) {
        // Dates arrive in seconds and leave in days: 129600 becomes 1.5, noon on 2 January 1970.
        numbers_[at] = source_.kind == TableFieldKind::Date ? *real / kSecondsPerDay : *real;
    }
}

// The product of the counts must equal the size last given to Resize, as the whole storage is
// passed on.
void TableExportColumn::Write(NetCDFOutputFile& file, const std::vector<std::size_t>& start,
                              const std::vector<std::size_t>& count) {
    if (source_.kind == TableFieldKind::Text)
        file.WriteStringBlock(id_, start, count, texts_);
    else if (source_.kind == TableFieldKind::Integer64)
        file.WriteWholes(id_, start, count, wholes_);
    else
        file.WriteDoubleBlock(id_, start, count, numbers_);
}
