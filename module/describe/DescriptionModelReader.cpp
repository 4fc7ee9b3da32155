#include "module/describe/DescriptionModelReader.h"

#include <netcdf.h>

#include <algorithm>
#include <netcdf>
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
    explicit Reader(const ncio::ClassicAttributeTypes* rootTypes) : rootTypes_(rootTypes) {}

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
        for (const auto& [name, variable] : group.getVars(netCDF::NcGroup::Current)) {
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
    // of their names. In a classic file the header check knows each one's type and length, which NetCDF-C
    // would otherwise find by name once more (normalising the name each time).
    std::vector<ModelAttribute> Attributes(int group, int variable) const {
        int count = 0;
        CheckNetCDF(nc_inq_varnatts(group, variable, &count));
        const ncio::ClassicAttributeTypes* types = group == rootId_ ? rootTypes_ : nullptr;
        if (types != nullptr && types->Count(variable) != count) types = nullptr;
        std::vector<ModelAttribute> model;
        model.reserve(static_cast<std::size_t>(count));
        char name[NC_MAX_NAME + 1] = {};
        for (int number = 0; number < count; ++number) {
            CheckNetCDF(nc_inq_attname(group, variable, number, name));
            AttributeLocation at{group, variable, name};
            nc_type type = NC_NAT;
            std::size_t length = 0;
            if (const auto* known = types != nullptr ? types->Find(variable, number) : nullptr) {
                type = known->type;
                length = static_cast<std::size_t>(known->length);
            } else {
                // NetCDF-C: NcAtt::getType throws for user types.
                CheckNetCDF(nc_inq_att(group, variable, at.name.c_str(), &type, &length));
            }
            // NetCDF-C: every NcAtt::getValues asks NcAtt::getType first (AttributeValues.h).
            std::optional<std::string> text = AttributeValueText(at, type, length);
            model.push_back({std::move(at.name), std::move(text)});
        }
        std::sort(model.begin(), model.end(),
                  [](const ModelAttribute& a, const ModelAttribute& b) { return a.name < b.name; });
        return model;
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

    const ncio::ClassicAttributeTypes* rootTypes_;
    int rootId_ = -1;
    DescriptionModel model_;
    std::unordered_map<int, std::size_t> indexOfGroup_;
};
}  // namespace

DescriptionModel ReadDescriptionModel(const ncio::NcHandle& file) {
    ncio::NcLock lock;
    return Reader(file.AttributeTypes()).Read(file.Id());
}
