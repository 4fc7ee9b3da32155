#pragma once
// Functions over layer definitions and their data connections.

#include "platform/com/IUnknown.h"

struct IArray;
struct IRaster;
struct IRaster2;
struct IDataset;
struct ICartoDataConnection;

namespace MapX {
// The raster of the connection's dataset (opened when needed). A failure when it cannot be opened or is no
// raster.
HRESULT GetRasterFromDataConnection(ICartoDataConnection* connection, IRaster** raster);
// A data connection to a dataset: a raster's, or a feature class's or table's (`properties` is reserved and
// passed as null).
HRESULT GetDataConnectionFromDataset(IDataset* dataset, IArray* properties,
                                     ICartoDataConnection** connection);
// A data connection to the dataset of a raster.
HRESULT GetDataConnectionFromRaster(IRaster2* raster, IArray* properties, ICartoDataConnection** connection);
// Puts the connection into a layer's cartographic definition (IRasterLayerDefinitionCarto, or a feature
// layer's or table view's ITableLayerCarto).
HRESULT PutDataConnectionInDataElement(IUnknown* element, ICartoDataConnection* connection);
}  // namespace MapX
