#include "module/describe/DescriptionModelReader.h"

#include <netcdf.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "module/describe/AttributeValues.h"
#include "module/describe/CubeFileTest.h"
#include "module/describe/NetCDFDirectFacts.h"
#include "platform/ncio/NcLock.h"

namespace {
// A group's dimensions, variables or child groups: each one's name and id.
using NamedIds = std::vector<std::pair<std::string, int>>;

// In the byte order of the names, those of equal names as they came.
NamedIds ByName(NamedIds named) {
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return named;
}

// Asks `count` for how many ids there are, then `list` for them.
template <class Count, class List>
std::vector<int> Ids(Count count, List list) {
    int n = 0;
    CheckNetCDF(count(&n));
    if (n < 0) throw std::runtime_error("NetCDF-C gave a negative count");
    std::vector<int> ids(static_cast<std::size_t>(n));
    if (n > 0) CheckNetCDF(list(ids.data()));
    return ids;
}

std::string GroupName(int group) {
    char name[NC_MAX_NAME + 1] = {};
    CheckNetCDF(nc_inq_grpname(group, name));
    return name;
}

std::string DimensionName(int group, int dimension) {
    char name[NC_MAX_NAME + 1] = {};
    CheckNetCDF(nc_inq_dimname(group, dimension, name));
    return name;
}

// The child groups of a group, in the file's order.
NamedIds ChildGroups(int group) {
    NamedIds children;
    for (int id : Ids([&](int* n) { return nc_inq_grps(group, n, nullptr); },
                      [&](int* ids) { return nc_inq_grps(group, nullptr, ids); }))
        children.emplace_back(GroupName(id), id);
    return children;
}

// Walks the file with NetCDF-C, taking dimensions, variables, attributes and child groups in the byte order
// of their names, the order the model keeps.
class Reader {
  public:
    explicit Reader(const ncio::ClassicHeaderAttributes* rootHeader) : rootHeader_(rootHeader) {}

    DescriptionModel Read(int ncid) {
        rootId_ = ncid;
        ReadGroup(ncid, GroupName(ncid));
        model_.listing = Listing(ncid);
        model_.cube = IsCubeFile(ncid);
        return std::move(model_);
    }

  private:
    std::size_t ReadGroup(int group, std::string name) {
        const std::size_t index = model_.groups.size();
        indexOfGroup_[group] = index;
        model_.groups.emplace_back();
        {
            ModelGroup& g = model_.groups.back();
            g.name = std::move(name);
            g.fullName = GroupFullName(group);
            g.dimensions = Dimensions(group);
            g.variables = Variables(group);
            g.attributes = Attributes(group, NC_GLOBAL);
        }
        std::vector<std::size_t> children;
        for (auto& [childName, child] : ByName(ChildGroups(group)))
            children.push_back(ReadGroup(child, std::move(childName)));
        model_.groups[index].children = std::move(children);
        return index;
    }

    static std::vector<ModelDimension> Dimensions(int group) {
        const std::vector<int> unlimited =
            Ids([&](int* n) { return nc_inq_unlimdims(group, n, nullptr); },
                [&](int* ids) { return nc_inq_unlimdims(group, nullptr, ids); });
        NamedIds named;
        for (int id : Ids([&](int* n) { return nc_inq_dimids(group, n, nullptr, 0); },
                          [&](int* ids) { return nc_inq_dimids(group, nullptr, ids, 0); }))
            named.emplace_back(DimensionName(group, id), id);
        std::vector<ModelDimension> dimensions;
        dimensions.reserve(named.size());
        for (auto& [name, id] : ByName(std::move(named))) {
            std::size_t length = 0;
            CheckNetCDF(nc_inq_dimlen(group, id, &length));
            const bool isUnlimited = std::find(unlimited.begin(), unlimited.end(), id) != unlimited.end();
            dimensions.push_back({std::move(name), length, isUnlimited});
        }
        return dimensions;
    }

    std::vector<ModelVariable> Variables(int group) const {
        NamedIds named;
        for (int id : Ids([&](int* n) { return nc_inq_varids(group, n, nullptr); },
                          [&](int* ids) { return nc_inq_varids(group, nullptr, ids); })) {
            char name[NC_MAX_NAME + 1] = {};
            CheckNetCDF(nc_inq_varname(group, id, name));
            named.emplace_back(name, id);
        }
        std::vector<ModelVariable> variables;
        variables.reserve(named.size());
        for (auto& [name, id] : ByName(std::move(named))) {
            ModelVariable& v = variables.emplace_back();
            v.name = std::move(name);
            v.typeName = VariableTypeName(group, id);
            const int variable = id;
            for (int dimension : Ids([&](int* n) { return nc_inq_varndims(group, variable, n); },
                                     [&](int* ids) { return nc_inq_vardimid(group, variable, ids); }))
                v.dimensionNames.push_back(DimensionName(group, dimension));
            v.attributes = Attributes(group, id);
        }
        return variables;
    }

    // The attributes of one variable (NC_GLOBAL: of the group) by number, each read once, in the byte order
    // of their names. The attributes of a classic file are taken as the header check kept them, when it kept
    // as many as NetCDF-C lists: NetCDF-C would find each one by name twice, normalising the name each time.
    ModelAttributeList Attributes(int group, int variable) const {
        int count = 0;
        CheckNetCDF(nc_inq_varnatts(group, variable, &count));
        const ncio::ClassicHeaderAttributes* header = group == rootId_ ? rootHeader_ : nullptr;
        if (header != nullptr && header->Count(variable) != count) header = nullptr;
        std::vector<std::string> names(static_cast<std::size_t>(count));
        char name[NC_MAX_NAME + 1] = {};
        for (int number = 0; number < count; ++number) {
            CheckNetCDF(nc_inq_attname(group, variable, number, name));
            names[static_cast<std::size_t>(number)] = name;
        }
        std::vector<int> order(names.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return names[static_cast<std::size_t>(a)] < names[static_cast<std::size_t>(b)];
        });
        // A damaged header may give two attributes one name; NetCDF-C finds attributes by name, so that every
        // reader of the file sees the first one's values under both, and so must the description.
        const auto sameName = [&](int a, int b) {
            return names[static_cast<std::size_t>(a)] == names[static_cast<std::size_t>(b)];
        };
        if (std::adjacent_find(order.begin(), order.end(), sameName) != order.end()) header = nullptr;
        std::vector<std::optional<std::string>> texts;
        texts.reserve(names.size());
        std::size_t bytes = 0;
        for (int number : order) {
            texts.push_back(
                ValueText(group, variable, number, names[static_cast<std::size_t>(number)], header));
            bytes +=
                names[static_cast<std::size_t>(number)].size() + (texts.back() ? texts.back()->size() : 0);
        }
        ModelAttributeList list;
        list.Reserve(names.size(), bytes);
        for (std::size_t i = 0; i < order.size(); ++i)
            list.Add(names[static_cast<std::size_t>(order[i])], texts[i]);
        return list;
    }

    // The shown values of attribute `number`: from what the header check kept, when there is a header.
    static std::optional<std::string> ValueText(int group, int variable, int number, const std::string& name,
                                                const ncio::ClassicHeaderAttributes* header) {
        if (const auto* kept = header != nullptr ? header->Find(variable, number) : nullptr)
            return AttributeValueText(*header, *kept);
        const AttributeLocation at{group, variable, name};
        nc_type type = NC_NAT;
        std::size_t length = 0;
        CheckNetCDF(nc_inq_att(group, variable, name.c_str(), &type, &length));
        return AttributeValueText(at, type, length);
    }

    // Every group: the root, then the others by short name, groups of equal short names in the order of
    // this walk: a group's children in the file's order, then what lies below each child, the children
    // taken by name, the order that earlier descriptions show.
    std::vector<std::size_t> Listing(int root) const {
        NamedIds walk = Below(root);
        walk.insert(walk.begin(), {GroupName(root), root});
        std::vector<std::size_t> listing;
        for (const auto& [name, group] : ByName(std::move(walk))) {
            const auto found = indexOfGroup_.find(group);
            if (found == indexOfGroup_.end()) throw std::runtime_error("a group of the file was not read");
            listing.push_back(found->second);
        }
        return listing;
    }

    // The groups below `group` in the order of the walk above, by name.
    static NamedIds Below(int group) {
        NamedIds walk = ChildGroups(group);
        for (const auto& [name, child] : ByName(walk)) {
            NamedIds deeper = Below(child);
            walk.insert(walk.end(), deeper.begin(), deeper.end());
        }
        return ByName(std::move(walk));
    }

    const ncio::ClassicHeaderAttributes* rootHeader_;
    int rootId_ = -1;
    DescriptionModel model_;
    std::unordered_map<int, std::size_t> indexOfGroup_;
};
}  // namespace

DescriptionModel ReadDescriptionModel(const ncio::NcHandle& file) {
    ncio::NcLock lock;
    return Reader(file.HeaderAttributes()).Read(file.Id());
}
