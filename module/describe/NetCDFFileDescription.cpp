/*
 * Opens a file, reads it into the model and keeps the shared parts of the outputs: the progress
 * count and the tables. Both constructors end by counting the variables, which gives the total
 * that Advance reports to the progress check.
 */
#include "module/describe/NetCDFFileDescription.h"

#include "module/describe/DescriptionModelReader.h"
#include "module/describe/DescriptionTables.h"
#include "module/describe/HeaderDescriptionModel.h"
#include "platform/ncio/NcOpen.h"
#include "platform/runtime/String816.h"

std::u16string MakeFileTitle(const std::u16string& path) {
    return u"NetCDF File: " + path;
}

NetCDFFileDescription::NetCDFFileDescription(std::u16string path) : path_(std::move(path)) {
    ncio::NcHandle file;
    try {
        file = ncio::NcOpen(ncio::NcSource(String816Helper::convert(path_)), ncio::NcMode::Read,
                            ncio::NcKeep::Header);
    } catch (const ncio::NcOpenError& e) {
        // A failed open is kept as text and leaves the model unset, which is what IsOpen tests.
        openError_ = String816(e.Reason()).Str();
        return;
    }
    // This stands outside the try block, so an error while reading leaves the constructor as an
    // exception.
    model_ = ReadModel(file);
    CountVariables();
}

NetCDFFileDescription::NetCDFFileDescription(std::u16string path, const ncio::NcHandle& file)
    : path_(std::move(path)), model_(ReadModel(file)) {
    CountVariables();
}

DescriptionModel NetCDFFileDescription::ReadModel(const ncio::NcHandle& file) {
    // A negative id together with a header means that there is no NetCDF-C id to read through.
    if (file.Id() < 0 && file.Header() != nullptr) return ReadHeaderDescriptionModel(*file.Header());
    return ReadDescriptionModel(file);
}

void NetCDFFileDescription::CountVariables() {
    // The model must be set by now. Groups of 3 and 2 variables give a total of 5.
    for (const ModelGroup& group : model_->groups)
        variableCount_ += static_cast<std::int64_t>(group.variables.size());
}

void NetCDFFileDescription::StartProgress() const {
    // The count is reset because several outputs can run on one description. Advancing by 0 lets
    // the check stop an output before it has written a variable.
    variablesDone_ = 0;
    Advance(0);
}

void NetCDFFileDescription::Advance(std::size_t variables) const {
    variablesDone_ += static_cast<std::int64_t>(variables);
    // Without a progress check an output cannot be cancelled.
    if (progressCheck_ && !progressCheck_(variablesDone_, variableCount_)) throw DescriptionCancelled();
}

// The tables make their cells from the group later, so the group must outlive them.
NetCDFFileDescription::GroupTables::GroupTables(const ModelGroup& group) {
    BuildDimensionsTable(group, dimensions);
    BuildVariablesTable(group, variables);
    BuildGlobalAttributesTable(group, globalAttributes);
}

bool NetCDFFileDescription::GroupTables::HaveRows() const {
    return dimensions.HasRows() || variables.HasRows() || globalAttributes.HasRows();
}

ReportTable NetCDFFileDescription::GroupsTable() const {
    ReportTable groups(u"Groups");
    BuildGroupsTable(*model_, groups);
    return groups;
}
