#pragma once
// The layer factory's side for feature classes and tables: a feature layer or table view over one, and the
// parameter value that holds such a layer (a feature layer value, a table view value).

#include "platform/com/IUnknown.h"

struct IDataset;
struct IGPValue;

// A feature layer over a feature class, a table view over a table (IDataset::GetCategory tells them apart).
// E_INVALIDARG when the dataset has no NetCDF definition a map document could keep.
HRESULT MakeTableLayer(IDataset* dataset, const OLECHAR* name, IUnknown** layer);
// The value of a feature layer or table view: its text the layer's name, holding the layer, its data
// connection and its definition.
HRESULT MakeTableLayerValue(IUnknown* layer, IGPValue** value);
