#pragma once
// Every attribute of a classic-format header as the header check met it: its name, its type, its length and
// its values as the header stores them (big-endian, without the padding), by variable id (NC_GLOBAL for the
// file's own attributes) and attribute number, which are the numbers NetCDF-C gives them. A reader that goes
// through the attributes by number need not look each one up by name, which NetCDF-C does by normalising the
// name every time.

#include <netcdf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ncio {

class ClassicHeaderAttributes {
  public:
    struct Entry {
        nc_type type = NC_NAT;
        std::uint32_t nameBytes = 0;
        std::uint64_t length = 0;
        std::size_t offset = 0;  // of the first value byte in the values kept
        std::size_t nameOffset = 0;
    };

    // Starts the attributes of the next list: the global ones first, then each variable's in turn.
    void StartList() { firsts_.push_back(entries_.size()); }
    // Adds an attribute whose `bytes` value bytes the caller then writes at the returned place.
    unsigned char* Add(std::string_view name, nc_type type, std::uint64_t length, std::size_t bytes);

    // How many attributes the variable has as the header lists them; -1 for a variable it does not list.
    long long Count(int variable) const;
    // Nothing for a variable or an attribute number that the header does not list.
    const Entry* Find(int variable, int attribute) const;

    // The name as the header holds it, every byte of it.
    std::string_view Name(const Entry& entry) const {
        return std::string_view(names_).substr(entry.nameOffset, entry.nameBytes);
    }
    // The text of a char attribute, every byte of it.
    const char* Chars(const Entry& entry) const {
        return reinterpret_cast<const char*>(values_.data() + entry.offset);
    }
    // The numbers of a numeric attribute, whose element type T has the size of the entry's type.
    template <class T>
    void Numbers(const Entry& entry, T* to) const;

  private:
    std::size_t List(int variable) const { return static_cast<std::size_t>(variable + 1); }

    std::vector<Entry> entries_;
    // The first entry of each list: index 0 the global attributes, index v + 1 those of variable v.
    std::vector<std::size_t> firsts_;
    std::vector<unsigned char> values_;
    std::string names_;
};

template <class T>
void ClassicHeaderAttributes::Numbers(const Entry& entry, T* to) const {
    using Bits = std::conditional_t<
        sizeof(T) == 1, std::uint8_t,
        std::conditional_t<sizeof(T) == 2, std::uint16_t,
                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    const unsigned char* from = values_.data() + entry.offset;
    for (std::uint64_t i = 0; i < entry.length; ++i, from += sizeof(T)) {
        Bits bits = 0;
        for (std::size_t b = 0; b < sizeof(T); ++b) bits = static_cast<Bits>((bits << 8) | from[b]);
        std::memcpy(&to[i], &bits, sizeof(T));
    }
}

}  // namespace ncio
