#pragma once
// The NetCDF raster layer definition that the raster make tools build over an opened data set.

#include "platform/com/ComPtr.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/runtime/BString.h"

// What the definition is set from. variableText is "variable = cell registration code".
struct RasterDefinitionSettings {
    BString variableText;
    BString x, y, band;
    VARIANT_BOOL yFlag = VARIANT_FALSE;
};

// A definition whose data source is the name of `workspace`'s data set, set from `settings`, with no extent:
// the layer covers the whole grid. E_NOINTERFACE when the definition lacks its settings or raster name.
HRESULT MakeRasterLayerDefinition(IUnknown* workspace, const RasterDefinitionSettings& settings,
                                  ComPtr<ILayerDefinition>* out);
