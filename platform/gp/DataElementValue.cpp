/*
 * Registers one path-holding class under five class ids, each with its own GPKind as a template
 * argument, so the kind is fixed when the object is created.
 */
#include "platform/gp/DataElementValue.h"

static HostClassRegistration file(CLSID_FileValue, &CreatePathValue<DataElementValue, GPKind::File>);
static HostClassRegistration folder(CLSID_FolderValue, &CreatePathValue<DataElementValue, GPKind::Folder>);
static HostClassRegistration workspace(CLSID_WorkspaceValue,
                                       &CreatePathValue<DataElementValue, GPKind::Workspace>);
static HostClassRegistration table(CLSID_TableValue, &CreatePathValue<DataElementValue, GPKind::Table>);
static HostClassRegistration raster(CLSID_RasterDatasetValue,
                                    &CreatePathValue<DataElementValue, GPKind::RasterDataset>);

DataElementValue* DataElementValue::Copy() const {
    // The kind goes in through the constructor and CopyPathTo brings over the path state.
    auto* copy = new DataElementValue(Kind());
    CopyPathTo(*copy);
    return copy;
}
