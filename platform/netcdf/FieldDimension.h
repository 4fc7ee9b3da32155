#pragma once
// A dimension whose values come from a field: the distinct values of the field over the rows, in ascending
// order, as the dimension's coordinate variable. Numbers keep their field's type; dates become CF time in
// days since 1970-01-01.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/features/TableInput.h"
#include "platform/netcdf/NetCDFOutputFile.h"

class FieldDimension {
  public:
    // Throws NcError for a text field, which has no order a coordinate could take.
    FieldDimension(std::string name, std::string units, const features::TableInputField& field);

    const std::string& Name() const { return name_; }
    // Collects a row's value; throws NcError for a row without one (row counts from 1 in the text).
    void Add(const features::TableInputValue& value, long long row);
    // Sorts the values collected and drops repeats; call once, after the last Add.
    void Finish();
    std::size_t Size() const { return values_.size(); }
    // The position of a value among the distinct ones (after Finish).
    std::size_t IndexOf(const features::TableInputValue& value) const;
    // A value as its coordinate shows it in messages.
    std::string Text(std::size_t index) const;

    void Define(NetCDFOutputFile& file);
    void WriteCoordinates(NetCDFOutputFile& file) const;
    int DimensionId() const { return dimension_; }

  private:
    double Number(const features::TableInputValue& value) const;

    std::string name_;
    std::string units_;
    features::TableInputField field_;
    std::vector<double> values_;
    int dimension_ = -1;
    int variable_ = -1;
};
