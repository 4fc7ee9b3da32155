#pragma once
// Opens a multidimensional raster read through GDAL from the connection record a map document keeps of it
// (CLSID_MultidimensionalRasterOpener), and from a file, a variable and the first slice of every dimension
// (ncgp add).

#include <string>

#include "platform/carto/IRasterSource.h"
#include "platform/com/ComObject.h"

namespace features {

class MultidimensionalRasterOpener final
    : public ComObject<MultidimensionalRasterOpener, IRasterSourceOpener> {
  public:
    HRESULT OpenFromRecord(const OLECHAR* json, IDataset** dataset) override;
};

}  // namespace features
