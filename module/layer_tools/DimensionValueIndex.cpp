/*
 * Looks up where a value text lies along a NetCDF dimension by asking a helper object, and turns a
 * failed step into -1. FindDimensionValueIndex answers the cases that need no lookup first, then
 * checks the position found against its candidate list.
 */
#include "module/layer_tools/DimensionValueIndex.h"

#include "platform/com/ComPtr.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/runtime/ClassTable.h"

LONG DimensionValuePosition(INetCDFWorkspace* workspace, const BString& dimension, const BString& value) {
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    ComPtr<IUnknown> object;
    ComPtr<INetCDFHelper> helper;
    if (!exporter || exporter->GetDimension(dimension, object.Put()) != S_OK ||
        FAILED(AfCreateInstance(CLSID_NetCDFHelper, helper.Put())))
        return -1;
    LONG index = -1;
    return helper->FindDimensionValue(object.Get(), value, &index) == S_OK ? index : -1;
}

LONG FindDimensionValueIndex(INetCDFWorkspace* workspace, const BString& dimension, const BString& value,
                             const std::vector<std::string>& candidates) {
    if (workspace == nullptr) return 0;
    if (candidates.empty()) return -1;
    const LONG index = DimensionValuePosition(workspace, dimension, value);
    // A position past the list counts as not found: with 3 candidates, 2 is returned and 3 becomes
    // -1.
    return index >= 0 && static_cast<size_t>(index) < candidates.size() ? index : -1;
}
