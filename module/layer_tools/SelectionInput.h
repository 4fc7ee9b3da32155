#pragma once
// What "SelectByDimension" finds behind its input value: the kept layer, the dataset it shows, that
// dataset's NetCDF layer definition (the name object, whose dimension value setter takes the new slice) and
// the NetCDF workspace the definition reads.

#include "platform/carto/IDimensionInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IGPValue.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/netcdf/IStringArray.h"

// Raster, Feature, Table: over a NetCDF layer definition; DimensionInfo: a raster dataset that carries its
// own dimension information.
enum class SelectionInputKind { None, Raster, Feature, Table, DimensionInfo };

struct SelectionInput {
    SelectionInputKind kind = SelectionInputKind::None;
    ComPtr<IUnknown> layer;
    ComPtr<IDataset> dataset;
    ComPtr<IName> name;
    ComPtr<IDimensionValueSetter> setter;
    ComPtr<INetCDFWorkspace> workspace;
    ComPtr<IDimensionInfo> info;
};

// The layer a parameter value holds (a layer value made from a kept layer); null for a value that holds
// none, such as a text that names no kept layer.
ComPtr<IUnknown> LayerOfValue(IGPValue* value);

// Fills `input` from the layer behind the value. S_OK with kind None when the layer's dataset has neither a
// NetCDF layer definition with a dimension value setter nor dimension information of its own; E_INVALIDARG
// when the value holds no layer; the data source's failure when the layer's data cannot be opened.
HRESULT DecodeSelectionInput(IGPValue* value, SelectionInput* input);

// The NetCDF workspace of the dataset a name object opens. S_OK with a null workspace when there is none.
HRESULT OpenNetCDFWorkspaceFromName(IUnknown* name, INetCDFWorkspace** workspace);

// The dimensions the definition's slice can be moved along: those it already holds a position on, else the
// variable's dimensions less x, y and band (raster) or the first variable's less the row dimensions
// (feature layer, table view).
HRESULT GetSelectableDimensions(IUnknown* name, INetCDFWorkspace* workspace, IStringArray** names);

// Every dimension of the definition's variable (the first variable of a feature layer or table view), in
// the variable's order.
HRESULT GetDefinitionDimensions(IUnknown* name, INetCDFWorkspace* workspace, IStringArray** names);
