/*
 * Packs all names into one string and all values into one byte buffer; entries hold offsets into
 * both, so growth never invalidates an entry's place.
 */
#include "platform/ncio/ClassicHeaderAttributes.h"

namespace ncio {

// The returned pointer holds only until the next Add, which may reallocate values_.
unsigned char* ClassicHeaderAttributes::Add(std::string_view name, nc_type type, std::uint64_t length,
                                            std::size_t bytes) {
    entries_.push_back(
        {type, static_cast<std::uint32_t>(name.size()), length, values_.size(), names_.size()});
    names_ += name;
    values_.resize(values_.size() + bytes);
    return values_.data() + entries_.back().offset;
}

long long ClassicHeaderAttributes::Count(int variable) const {
    if (variable < NC_GLOBAL || List(variable) >= firsts_.size()) return -1;
    const std::size_t list = List(variable);
    // The last list runs to the end of entries_: starts {0, 2} with 5 entries give counts 2 and 3.
    const std::size_t end = list + 1 < firsts_.size() ? firsts_[list + 1] : entries_.size();
    return static_cast<long long>(end - firsts_[list]);
}

const ClassicHeaderAttributes::Entry* ClassicHeaderAttributes::Find(int variable, int attribute) const {
    const long long count = Count(variable);
    if (attribute < 0 || attribute >= count) return nullptr;
    return &entries_[firsts_[List(variable)] + static_cast<std::size_t>(attribute)];
}

}  // namespace ncio
