#include "module/describe/NetCDFFileDescription.h"

#include "module/describe/DescriptionTables.h"
#include "module/describe/FailureText.h"
#include "platform/runtime/String816.h"

std::u16string MakeFileTitle(const std::u16string& path) {
    return u"NetCDF File: " + path;
}

NetCDFFileDescription::NetCDFFileDescription(std::u16string path) : path_(std::move(path)) {
    try {
        auto file = std::make_shared<netCDF::NcFile>(String816Helper::convert(path_), netCDF::NcFile::read);
        const int count = file->getGroupCount(netCDF::NcGroup::AllGrps);
        if (file->isNull()) return;
        groupCount_ = count;
        file_ = std::move(file);
    } catch (const std::exception& e) {
        openError_ = FailureText(e);
    }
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
