#pragma once
// One variable of a table export: where its values come from (a field, or a coordinate of the points), its
// definition in the file, and its values for a run of positions, held in the variable's own kind until
// written. Missing values are NetCDF's default fill of the type.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/features/TableInput.h"
#include "platform/netcdf/NetCDFOutputFile.h"

class TableExportColumn {
  public:
    // A field (its index), or a coordinate of the points: x, y, z, m as -1 to -4.
    struct Source {
        int field;
        features::TableFieldKind kind;
    };

    // longName: the field's name, empty for a coordinate.
    TableExportColumn(std::string name, std::string units, Source source, std::string longName = {});

    const std::string& Name() const { return name_; }
    const Source& From() const { return source_; }
    int Id() const { return id_; }

    // chunk: the chunk length along the last dimension (1 along the others).
    void Define(NetCDFOutputFile& file, const std::vector<int>& dimensions, const std::string& coordinates,
                const std::string& gridMapping, std::size_t chunk);
    // Room for size positions, all missing.
    void Resize(std::size_t size);
    void Put(std::size_t at, const features::TableInputRow& row);
    void Write(NetCDFOutputFile& file, const std::vector<std::size_t>& start,
               const std::vector<std::size_t>& count);

  private:
    nc_type Type() const;
    void PutFill(NetCDFOutputFile& file) const;

    std::string name_;
    std::string units_;
    std::string longName_;
    Source source_;
    int id_ = -1;
    std::vector<double> numbers_;
    std::vector<long long> wholes_;
    std::vector<std::string> texts_;
};
