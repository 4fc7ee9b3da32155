/*
 * Builds the description model of a classic file from its parsed header.
 * ReadHeaderDescriptionModel makes one root group and fills it through Dimensions, Variables and
 * Attributes. These three put their items in name order through ByName, which sorts indexes rather
 * than the items, so the header's own ids stay usable for looking up attributes and dimension
 * names.
 */
#include "module/describe/HeaderDescriptionModel.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string_view>

#include "module/describe/AttributeValues.h"
#include "module/describe/CubeFileTest.h"

namespace {

// The names NetCDF-C gives the types of the classic formats.
std::string ClassicTypeName(nc_type type) {
    // A type outside this list, NC_STRING for example, reaches the throw below, and no model is
    // returned.
    switch (type) {
        case NC_BYTE:
            return "byte";
        case NC_CHAR:
            return "char";
        case NC_SHORT:
            return "short";
        case NC_INT:
            return "int";
        case NC_FLOAT:
            return "float";
        case NC_DOUBLE:
            return "double";
        case NC_UBYTE:
            return "ubyte";
        case NC_USHORT:
            return "ushort";
        case NC_UINT:
            return "uint";
        case NC_INT64:
            return "int64";
        case NC_UINT64:
            return "uint64";
        default:
            break;
    }
    throw std::runtime_error("a variable of a type the classic formats do not have");
}

// The indexes 0 .. count - 1 in the byte order of the names they give.
template <class NameOf>
std::vector<std::size_t> ByName(std::size_t count, NameOf nameOf) {
    // Sorting indexes leaves the header's order alone: the names "time", "lat", "lon" give {1, 2,
    // 0}.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // nameOf may return a string by value. Its temporaries last until the end of this
        // expression, so the views must be compared here and not kept. The comparison treats bytes
        // as unsigned, so UTF-8 lead bytes sort after all of ASCII.
        return std::string_view(nameOf(a)) < std::string_view(nameOf(b));
    });
    return order;
}

ModelAttributeList Attributes(const ncio::ClassicHeaderAttributes& header, int variable) {
    // A negative count is raised to zero before the cast, which would otherwise turn it into a
    // huge size.
    const auto count = static_cast<std::size_t>(std::max(header.Count(variable), 0LL));
    const auto entry = [&](std::size_t number) { return header.Find(variable, static_cast<int>(number)); };
    std::vector<std::optional<std::string>> texts;
    texts.reserve(count);
    // The value texts are made first, so that the list can reserve its exact size before anything
    // is added. A 5-byte name with a 7-byte value adds 12; without values it adds 5.
    std::size_t bytes = 0;
    const auto order = ByName(count, [&](std::size_t number) { return header.Name(*entry(number)); });
    for (std::size_t number : order) {
        texts.push_back(AttributeValueText(header, *entry(number)));
        bytes += entry(number)->nameBytes + (texts.back() ? texts.back()->size() : 0);
    }
    ModelAttributeList list;
    list.Reserve(count, bytes);
    // The texts were pushed in sorted order, so they are indexed by i, while the header entry
    // needs order[i].
    for (std::size_t i = 0; i < order.size(); ++i) list.Add(header.Name(*entry(order[i])), texts[i]);
    return list;
}

std::vector<ModelDimension> Dimensions(const ncio::ClassicHeader& header) {
    const auto& all = header.Dimensions();
    std::vector<ModelDimension> dimensions;
    dimensions.reserve(all.size());
    for (std::size_t id : ByName(all.size(), [&](std::size_t d) { return all[d].name; })) {
        // A header length of 0 marks the unlimited dimension, whose size is the record count: with
        // 12 records it becomes size 12 and unlimited, while a length of 180 stays 180 and fixed.
        const bool unlimited = all[id].length == 0;
        dimensions.push_back({all[id].name, unlimited ? header.RecordCount() : all[id].length, unlimited});
    }
    return dimensions;
}

std::vector<ModelVariable> Variables(const ncio::ClassicHeader& header) {
    const auto& all = header.Variables();
    std::vector<ModelVariable> variables;
    variables.reserve(all.size());
    for (std::size_t id : ByName(all.size(), [&](std::size_t v) { return all[v].name; })) {
        ModelVariable& v = variables.emplace_back();
        v.name = all[id].name;
        v.typeName = ClassicTypeName(all[id].type);
        // The ids count in the header's order, so the names come from the header and not from the
        // sorted result of Dimensions. An id out of range makes at() throw std::out_of_range.
        for (std::uint32_t dimension : all[id].dimensionIds)
            v.dimensionNames.push_back(header.Dimensions().at(dimension).name);
        v.attributes = Attributes(header.Attributes(), static_cast<int>(id));
    }
    return variables;
}

}  // namespace

DescriptionModel ReadHeaderDescriptionModel(const ncio::ClassicHeader& header) {
    DescriptionModel model;
    // The reference stays valid because no further group is added to the vector.
    ModelGroup& root = model.groups.emplace_back();
    root.name = "/";
    root.fullName = "/";
    root.dimensions = Dimensions(header);
    root.variables = Variables(header);
    root.attributes = Attributes(header.Attributes(), NC_GLOBAL);
    // The listing holds indexes into groups; the root is the single entry.
    model.listing = {0};
    model.cube = IsCubeHeader(header.Attributes());
    return model;
}
