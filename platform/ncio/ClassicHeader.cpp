#include "platform/ncio/ClassicHeader.h"

#include <algorithm>
#include <string_view>

#include "platform/ncio/NcTypeDispatch.h"

namespace ncio {
namespace {

// NetCDF-C hands a name out up to its first zero byte; lookups by name find only the first of two equal ones.
template <class Names>
std::optional<std::string> ListNotPlain(Names names, const char* what) {
    for (std::string_view name : names) {
        if (name.find('\0') != std::string_view::npos)
            return std::string("a name of ") + what + " with a zero byte";
    }
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        return std::string("two ") + what + " of one name";
    return std::nullopt;
}

constexpr std::uint64_t RoundUp4(std::uint64_t bytes) {
    return (bytes + 3) / 4 * 4;
}

}  // namespace

std::optional<std::size_t> ClassicHeader::UnlimitedDimension() const {
    for (std::size_t id = 0; id < dimensions_.size(); ++id) {
        if (dimensions_[id].length == 0) return id;
    }
    return std::nullopt;
}

std::optional<std::string> ClassicHeader::NotPlain() const {
    if (auto names = NamesNotPlain()) return names;
    return LayoutNotPlain();
}

std::optional<std::string> ClassicHeader::NamesNotPlain() const {
    std::vector<std::string_view> names;
    for (const Dimension& d : dimensions_) names.push_back(d.name);
    if (auto problem = ListNotPlain(std::move(names), "dimensions")) return problem;
    names.clear();
    for (const Variable& v : variables_) names.push_back(v.name);
    if (auto problem = ListNotPlain(std::move(names), "variables")) return problem;
    for (int variable = NC_GLOBAL; variable < static_cast<int>(variables_.size()); ++variable) {
        names.clear();
        const long long count = attributes_.Count(variable);
        for (int number = 0; number < count; ++number)
            names.push_back(attributes_.Name(*attributes_.Find(variable, number)));
        if (auto problem = ListNotPlain(std::move(names), "attributes")) return problem;
    }
    return std::nullopt;
}

// The data of the fixed-size variables in the order of the variables after the header, then the records, all
// within the file: NetCDF-C refuses a file whose variables overlap, begin inside the header or far past the
// end of the file.
std::optional<std::string> ClassicHeader::LayoutNotPlain() const {
    const auto unlimited = UnlimitedDimension();
    if (std::count_if(dimensions_.begin(), dimensions_.end(),
                      [](const Dimension& d) { return d.length == 0; }) > 1)
        return "more than one unlimited dimension";
    std::uint64_t fixedEnd = bytes_;
    for (const Variable& v : variables_) {
        const auto& ids = v.dimensionIds;
        if (unlimited && std::find(ids.begin() + (ids.empty() ? 0 : 1), ids.end(), *unlimited) != ids.end())
            return "the unlimited dimension after a variable's first";
        if (unlimited && !ids.empty() && ids.front() == *unlimited) continue;
        if (v.begin > fileBytes_) return "a variable whose data begin past the end of the file";
        long double bytes = static_cast<long double>(NcTypeSize(v.type));
        for (std::uint32_t id : ids) bytes *= static_cast<long double>(dimensions_[id].length);
        if (v.begin < fixedEnd) return "a variable whose data begin before the data before it end";
        fixedEnd = v.begin + RoundUp4(static_cast<std::uint64_t>(bytes));
    }
    std::uint64_t recordEnd = fixedEnd;
    // Without records the record variables begin where the file ends, each after the ones before it.
    std::uint64_t recordBytes = 0;
    for (const Variable& v : variables_) {
        if (!unlimited || v.dimensionIds.empty() || v.dimensionIds.front() != *unlimited) continue;
        long double bytes = static_cast<long double>(NcTypeSize(v.type));
        for (std::size_t d = 1; d < v.dimensionIds.size(); ++d)
            bytes *= static_cast<long double>(dimensions_[v.dimensionIds[d]].length);
        if (bytes > static_cast<long double>(UINT32_MAX))
            return "a record variable whose records are too long";
        if (v.begin < recordEnd) return "a record variable whose data begin before the data before it end";
        if (v.begin > fileBytes_ + recordBytes)
            return "a record variable whose data begin past the end of the file";
        recordEnd = v.begin + RoundUp4(static_cast<std::uint64_t>(bytes));
        recordBytes += RoundUp4(static_cast<std::uint64_t>(bytes));
    }
    return std::nullopt;
}

}  // namespace ncio
