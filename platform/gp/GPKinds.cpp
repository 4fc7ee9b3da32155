/*
 * Keeps one constant table that ties each simple value kind to its data type name, its class IDs
 * and what must exist for an input of it, and looks rows up by kind or by name. Lookups hand out
 * rows of the table itself, never copies, so callers own nothing and must not free them. Two
 * further tests need no table: whether a kind's value is a path, and whether a text names a memory
 * workspace.
 */
#include "platform/gp/GPKinds.h"

#include "platform/gp/GPText.h"
#include "platform/gp/GpIds.h"

namespace {
// Rows must stay in the order of the GPKind enumerators, because Info uses the enumerator's value
// as the index: GPKind::Boolean is 3 and must find its row at kKinds[3].
const GPKindInfo kKinds[] = {
    {GPKind::String, u"String", &CLSID_StringDataType, &CLSID_StringValue, GPExistence::None},
    {GPKind::File, u"File", &CLSID_FileDataType, &CLSID_FileValue, GPExistence::File},
    {GPKind::Folder, u"Folder", &CLSID_FolderDataType, &CLSID_FolderValue, GPExistence::Folder},
    {GPKind::Boolean, u"Boolean", &CLSID_BooleanDataType, &CLSID_BooleanValue, GPExistence::None},
    {GPKind::Long, u"Long", &CLSID_LongDataType, &CLSID_LongValue, GPExistence::None},
    {GPKind::Double, u"Double", &CLSID_DoubleDataType, &CLSID_DoubleValue, GPExistence::None},
    {GPKind::Date, u"Date", &CLSID_DateDataType, &CLSID_DateValue, GPExistence::None},
    {GPKind::Workspace, u"Workspace", &CLSID_WorkspaceDataType, &CLSID_WorkspaceValue,
     GPExistence::Workspace},
    {GPKind::Extent, u"Extent", &CLSID_ExtentDataType, &CLSID_ExtentValue, GPExistence::None},
    {GPKind::FeatureClass, u"Feature Class", &CLSID_FeatureClassDataType, &CLSID_FeatureClassValue,
     GPExistence::Dataset},
    {GPKind::Table, u"Table", &CLSID_TableDataType, &CLSID_TableValue, GPExistence::Dataset},
    {GPKind::RasterLayer, u"Raster Layer", &CLSID_RasterLayerDataType, &CLSID_RasterLayerValue,
     GPExistence::Layer},
    {GPKind::Layer, u"Layer", &CLSID_LayerDataType, &CLSID_LayerValue, GPExistence::Layer},
    {GPKind::TableView, u"Table View", &CLSID_TableViewDataType, &CLSID_TableViewValue, GPExistence::Layer},
    {GPKind::FeatureLayer, u"Feature Layer", &CLSID_FeatureLayerDataType, &CLSID_FeatureLayerValue,
     GPExistence::Layer},
    {GPKind::RasterDataset, u"Raster Dataset", &CLSID_RasterDatasetDataType, &CLSID_RasterDatasetValue,
     GPExistence::Dataset},
};
}  // namespace

namespace GPKinds {

// The index is not checked, so kind must be one of the declared enumerators.
const GPKindInfo& Info(GPKind kind) {
    return kKinds[static_cast<int>(kind)];
}

// Compares exactly, case and blanks included: "Feature Class" is found, "feature class" is not.
const GPKindInfo* FindByName(std::u16string_view name) {
    for (const auto& info : kKinds) {
        if (name == info.name) return &info;
    }
    return nullptr;
}

bool IsPath(GPKind kind) {
    switch (kind) {
        case GPKind::String:
        case GPKind::Boolean:
        case GPKind::Long:
        case GPKind::Double:
        case GPKind::Date:
        case GPKind::Extent:
            return false;
        // A kind added to the enum counts as a path unless it is listed above.
        default:
            return true;
    }
}

// The whole text must match; a path below the workspace, such as "memory/a", does not count.
bool IsMemoryWorkspace(std::u16string_view path) {
    return GPText::EqualNoCase(path, u"in_memory") || GPText::EqualNoCase(path, u"memory");
}

}  // namespace GPKinds
