#pragma once
// The metadata of one NetCDF file as the reader sees it: dimensions, variables and attributes of the root
// group, read once from the file and then changed by an NcML overlay. Data stay in the file; only values
// given by the overlay itself live here.

#include <netcdf.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VornNetCDFDSG {

struct NcAttribute {
    std::string name;
    nc_type type = NC_CHAR;
    std::string text;                  // NC_CHAR
    std::vector<std::string> strings;  // NC_STRING
    std::vector<long double> numbers;  // every numeric type, exactly (64-bit integers included)

    bool IsText() const { return type == NC_CHAR || type == NC_STRING; }
    // The text of a text attribute (strings joined by blanks); empty otherwise.
    std::string Text() const;
    std::optional<long double> Number(size_t i = 0) const;
};

struct NcDimension {
    std::string name;
    size_t length = 0;
    bool removed = false;
};

struct NcVariableInfo {
    std::string name;
    nc_type type = NC_DOUBLE;
    std::vector<int> dims;  // indexes into NcSchema::dims
    std::vector<NcAttribute> atts;
    int varid = -1;  // -1: made by the overlay, values below
    std::vector<long double> values;
    std::vector<std::string> textValues;

    const NcAttribute* Att(std::string_view attName) const;
    NcAttribute* MutableAtt(std::string_view attName);
    // A text attribute's text, empty when absent or not text.
    std::string AttText(std::string_view attName) const;
    void SetAtt(NcAttribute att);
    bool RemoveAtt(std::string_view attName);
};

// Exact (case-sensitive) attribute lookup, as NetCDF names are; -1 when absent.
int FindByName(const std::vector<NcAttribute>& atts, std::string_view name);

struct NcSchema {
    std::vector<NcDimension> dims;
    std::vector<NcVariableInfo> vars;
    std::vector<NcAttribute> globals;

    // Reader lookups: exact match first, then without regard to case. -1 when absent.
    int FindVar(std::string_view name) const;
    int FindDim(std::string_view name) const;
    // Exact lookups, for edits that must touch only the item named.
    int FindVarExact(std::string_view name) const;
    int FindDimExact(std::string_view name) const;
    const NcAttribute* Global(std::string_view name) const;
    std::string GlobalText(std::string_view name) const;
    size_t DimLength(int dim) const { return dims.at(static_cast<size_t>(dim)).length; }
};

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLower(std::string_view s);

}  // namespace VornNetCDFDSG
