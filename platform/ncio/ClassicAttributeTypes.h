#pragma once
// The type and length of every attribute of a classic-format header, as the header check met them: by
// variable id (NC_GLOBAL for the file's own attributes) and attribute number, which are the numbers NetCDF-C
// gives them. A reader that knows an attribute's number need not look it up by name to learn them.

#include <netcdf.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ncio {

class ClassicAttributeTypes {
  public:
    struct Entry {
        nc_type type = NC_NAT;
        std::uint64_t length = 0;
    };

    // Starts the attributes of the next list: the global ones first, then each variable's in turn.
    void StartList() { firsts_.push_back(entries_.size()); }
    void Add(nc_type type, std::uint64_t length) { entries_.push_back({type, length}); }

    // How many attributes the variable has as the header lists them; -1 for a variable it does not list.
    long long Count(int variable) const;
    // Nothing for a variable or an attribute number that the header does not list.
    const Entry* Find(int variable, int attribute) const;

  private:
    std::size_t List(int variable) const { return static_cast<std::size_t>(variable + 1); }

    std::vector<Entry> entries_;
    // The first entry of each list: index 0 the global attributes, index v + 1 those of variable v.
    std::vector<std::size_t> firsts_;
};

}  // namespace ncio
