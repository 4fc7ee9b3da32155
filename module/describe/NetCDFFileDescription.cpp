#include "module/describe/NetCDFFileDescription.h"

#include "module/describe/DescriptionTables.h"
#include "module/describe/FailureText.h"
#include "module/describe/NetCDFFileOpening.h"
#include "platform/runtime/String816.h"

std::u16string MakeFileTitle(const std::u16string& path) {
    return u"NetCDF File: " + path;
}

NetCDFFileDescription::NetCDFFileDescription(std::u16string path) : path_(std::move(path)) {
    try {
        std::string error;
        auto file = OpenNetCDFFile(String816Helper::convert(path_), error);
        if (!file) {
            openError_ = String816(error).Str();
            return;
        }
        groupCount_ = file->getGroupCount(netCDF::NcGroup::AllGrps);
        for (const auto& [name, group] : file->getGroups(netCDF::NcGroup::AllGrps))
            if (!group.isNull()) variableCount_ += group.getVarCount();
        file_ = std::move(file);
    } catch (const std::exception& e) {
        openError_ = FailureText(e);
    }
}

void NetCDFFileDescription::StartProgress() const {
    variablesDone_ = 0;
    Advance(0);
}

void NetCDFFileDescription::Advance(std::int64_t variables) const {
    variablesDone_ += variables;
    if (progressCheck_ && !progressCheck_(variablesDone_, variableCount_)) throw DescriptionCancelled();
}

void NetCDFFileDescription::ClearTables() {
    dimensions_.ClearColumns();
    variables_.ClearColumns();
    globalAttributes_.ClearColumns();
}

void NetCDFFileDescription::BuildGroupTables(const netCDF::NcGroup& group) {
    BuildDimensionsTable(group, dimensions_);
    BuildVariablesTable(group, variables_);
    BuildGlobalAttributesTable(group, globalAttributes_);
}

bool NetCDFFileDescription::GroupTablesHaveRows() const {
    return dimensions_.HasRows() || variables_.HasRows() || globalAttributes_.HasRows();
}
