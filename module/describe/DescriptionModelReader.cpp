#include "module/describe/DescriptionModelReader.h"

#include <netcdf.h>

#include <algorithm>
#include <netcdf>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "module/describe/AttributeValues.h"
#include "module/describe/CubeFileTest.h"
#include "module/describe/NetCDFDirectFacts.h"
#include "platform/ncio/NcLock.h"

namespace {
// Walks the file through netcdf-cxx4, whose maps hand out dimensions, variables, attributes and child groups
// in the byte order of their names, the order the model keeps.
class Reader {
  public:
    explicit Reader(const ncio::ClassicHeaderAttributes* rootHeader) : rootHeader_(rootHeader) {}

    DescriptionModel Read(int ncid) {
        // The root group over ncio's open: a netCDF::NcFile would close the file, and its close resets the
        // process-wide state that netcdf-cxx4 keeps of user-defined types.
        const netCDF::NcGroup root(ncid);
        rootId_ = ncid;
        ReadGroup(root);
        model_.listing = Listing(root);
        model_.cube = IsCubeFile(ncid);
        return std::move(model_);
    }

  private:
    std::size_t ReadGroup(const netCDF::NcGroup& group) {
        const std::size_t index = model_.groups.size();
        indexOfGroup_[group.getId()] = index;
        model_.groups.emplace_back();
        {
            ModelGroup& g = model_.groups.back();
            g.name = group.getName();
            // NetCDF-C: netcdf-cxx4's getName(true) frees the full name with the wrong delete.
            g.fullName = GroupFullName(group.getId());
            g.dimensions = Dimensions(group);
            g.variables = Variables(group);
            g.attributes = Attributes(group.getId(), NC_GLOBAL);
        }
        std::vector<std::size_t> children;
        for (const auto& [name, child] : group.getGroups(netCDF::NcGroup::ChildrenGrps))
            children.push_back(ReadGroup(child));
        model_.groups[index].children = std::move(children);
        return index;
    }

    static std::vector<ModelDimension> Dimensions(const netCDF::NcGroup& group) {
        std::vector<ModelDimension> dimensions;
        for (const auto& [name, dimension] : group.getDims(netCDF::NcGroup::Current))
            dimensions.push_back({name, dimension.getSize(), dimension.isUnlimited()});
        return dimensions;
    }

    std::vector<ModelVariable> Variables(const netCDF::NcGroup& group) const {
        std::vector<ModelVariable> variables;
        const auto all = group.getVars(netCDF::NcGroup::Current);
        variables.reserve(all.size());
        for (const auto& [name, variable] : all) {
            ModelVariable& v = variables.emplace_back();
            v.name = name;
            // NetCDF-C: netcdf-cxx4's NcVar::getType throws for user-defined types.
            v.typeName = VariableTypeName(group.getId(), variable.getId());
            for (const netCDF::NcDim& dimension : variable.getDims())
                v.dimensionNames.push_back(dimension.getName());
            v.attributes = Attributes(group.getId(), variable.getId());
        }
        return variables;
    }

    // The attributes of one variable (NC_GLOBAL: of the group) by number, each read once, in the byte order
    // of their names. The attributes of a classic file are taken as the header check kept them, when it kept
    // as many as NetCDF-C lists: NetCDF-C would find each one by name twice, normalising the name each time.
    ModelAttributeList Attributes(int group, int variable) const {
        int count = 0;
        CheckNetCDF(nc_inq_varnatts(group, variable, &count));
        if (count < 0) throw std::runtime_error("NetCDF-C gave a negative attribute count");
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
        // NetCDF-C: NcAtt::getType throws for user types.
        CheckNetCDF(nc_inq_att(group, variable, name.c_str(), &type, &length));
        // NetCDF-C: every NcAtt::getValues asks NcAtt::getType first (AttributeValues.h).
        return AttributeValueText(at, type, length);
    }

    // netcdf-cxx4's own walk of every group: the root, then the others by short name, groups of equal short
    // names in the order it meets them (each group's children in the file's order, then what lies below
    // each child, the children taken by name).
    std::vector<std::size_t> Listing(const netCDF::NcGroup& root) const {
        std::vector<std::size_t> listing;
        for (const auto& [name, group] : root.getGroups(netCDF::NcGroup::AllGrps)) {
            const auto found = indexOfGroup_.find(group.getId());
            if (found == indexOfGroup_.end()) throw std::runtime_error("a group of the file was not read");
            listing.push_back(found->second);
        }
        return listing;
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
