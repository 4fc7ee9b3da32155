#include "module/describe/DescriptionModelReader.h"

#include <netcdf.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "module/describe/AttributeValues.h"
#include "module/describe/CubeFileTest.h"
#include "module/describe/NetCDFDirectFacts.h"
#include "platform/ncio/NcLock.h"

namespace {
template <class Entry>
void SortByName(std::vector<Entry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

std::vector<int> Ids(int count) {
    return std::vector<int>(static_cast<std::size_t>(std::max(count, 0)));
}

class Reader {
  public:
    DescriptionModel Read(int ncid) {
        ReadGroup(ncid);
        model_.listing = Listing();
        model_.cube = IsCubeFile(ncid);
        return std::move(model_);
    }

  private:
    std::size_t ReadGroup(int group) {
        const std::size_t index = model_.groups.size();
        model_.groups.emplace_back();
        {
            ModelGroup& g = model_.groups.back();
            char name[NC_MAX_NAME + 1] = {};
            CheckNetCDF(nc_inq_grpname(group, name));
            g.name = name;
            g.fullName = GroupFullName(group);
            g.dimensions = Dimensions(group);
            g.variables = Variables(group);
            int count = 0;
            CheckNetCDF(nc_inq_natts(group, &count));
            g.attributes = Attributes(group, NC_GLOBAL, count);
        }
        int count = 0;
        CheckNetCDF(nc_inq_grps(group, &count, nullptr));
        std::vector<int> ids = Ids(count);
        if (count > 0) CheckNetCDF(nc_inq_grps(group, nullptr, ids.data()));
        std::vector<std::size_t> children;
        for (int child : ids) children.push_back(ReadGroup(child));
        // The file's own order of the children is kept for the listing; the writers want them by name.
        fileOrder_.resize(model_.groups.size());
        fileOrder_[index] = children;
        std::stable_sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
            return model_.groups[a].name < model_.groups[b].name;
        });
        model_.groups[index].children = std::move(children);
        return index;
    }

    std::vector<ModelDimension> Dimensions(int group) {
        int count = 0, unlimitedCount = 0;
        CheckNetCDF(nc_inq_dimids(group, &count, nullptr, 0));
        std::vector<int> ids = Ids(count);
        if (count > 0) CheckNetCDF(nc_inq_dimids(group, nullptr, ids.data(), 0));
        CheckNetCDF(nc_inq_unlimdims(group, &unlimitedCount, nullptr));
        std::vector<int> unlimited = Ids(unlimitedCount);
        if (unlimitedCount > 0) CheckNetCDF(nc_inq_unlimdims(group, nullptr, unlimited.data()));
        std::vector<ModelDimension> dimensions;
        for (int id : ids) {
            char name[NC_MAX_NAME + 1] = {};
            std::size_t length = 0;
            CheckNetCDF(nc_inq_dim(group, id, name, &length));
            const bool isUnlimited = std::find(unlimited.begin(), unlimited.end(), id) != unlimited.end();
            dimensions.push_back({name, length, isUnlimited});
        }
        SortByName(dimensions);
        return dimensions;
    }

    std::vector<ModelVariable> Variables(int group) {
        int count = 0;
        CheckNetCDF(nc_inq_varids(group, &count, nullptr));
        std::vector<int> ids = Ids(count);
        if (count > 0) CheckNetCDF(nc_inq_varids(group, nullptr, ids.data()));
        std::vector<ModelVariable> variables;
        variables.reserve(ids.size());
        for (int id : ids) variables.push_back(Variable(group, id));
        SortByName(variables);
        return variables;
    }

    ModelVariable Variable(int group, int id) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = NC_NAT;
        int rank = 0, attributeCount = 0;
        CheckNetCDF(nc_inq_var(group, id, name, &type, &rank, nullptr, &attributeCount));
        std::vector<int> dimensionIds = Ids(rank);
        if (rank > 0) CheckNetCDF(nc_inq_vardimid(group, id, dimensionIds.data()));
        ModelVariable variable{name, TypeName(group, type), {}, Attributes(group, id, attributeCount)};
        for (int dimension : dimensionIds) variable.dimensionNames.push_back(DimensionName(group, dimension));
        return variable;
    }

    // Dimension ids are unique in the whole file, so one name per id serves every group.
    const std::string& DimensionName(int group, int id) {
        auto found = dimensionNames_.find(id);
        if (found != dimensionNames_.end()) return found->second;
        char name[NC_MAX_NAME + 1] = {};
        CheckNetCDF(nc_inq_dimname(group, id, name));
        return dimensionNames_.emplace(id, name).first->second;
    }

    static std::vector<ModelAttribute> Attributes(int group, int variable, int count) {
        std::vector<ModelAttribute> attributes;
        attributes.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            char name[NC_MAX_NAME + 1] = {};
            CheckNetCDF(nc_inq_attname(group, variable, i, name));
            AttributeLocation at{group, variable, name};
            nc_type type = NC_NAT;
            std::size_t length = 0;
            CheckNetCDF(nc_inq_att(group, variable, name, &type, &length));
            std::optional<std::u16string> text = AttributeValueText(at, type, length);
            attributes.push_back({std::move(at.name), std::move(text)});
        }
        SortByName(attributes);
        return attributes;
    }

    // The root, then all groups below it: each group's children in the file's order, followed by what lies
    // below each child, the children taken by name. Groups of equal short names keep that order.
    std::vector<std::size_t> Listing() const {
        std::multimap<std::string, std::size_t> all;
        all.emplace(model_.groups[0].name, 0);
        for (const auto& entry : Below(0)) all.insert(entry);
        std::vector<std::size_t> listing;
        for (const auto& [name, index] : all) listing.push_back(index);
        return listing;
    }

    std::multimap<std::string, std::size_t> Below(std::size_t group) const {
        std::multimap<std::string, std::size_t> below;
        for (std::size_t child : fileOrder_[group]) below.emplace(model_.groups[child].name, child);
        for (std::size_t child : model_.groups[group].children) {
            for (const auto& entry : Below(child)) below.insert(entry);
        }
        return below;
    }

    DescriptionModel model_;
    std::vector<std::vector<std::size_t>> fileOrder_;
    std::unordered_map<int, std::string> dimensionNames_;
};
}  // namespace

DescriptionModel ReadDescriptionModel(int ncid) {
    ncio::NcLock lock;
    return Reader().Read(ncid);
}
