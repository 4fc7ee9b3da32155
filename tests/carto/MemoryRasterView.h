#pragma once
// A raster over a dataset held in memory (MemoryRaster), for renderer tests.

#include "platform/carto/IRasterRenderer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"

class MemoryRasterView final : public ComObject<MemoryRasterView, IRaster> {
  public:
    explicit MemoryRasterView(IRasterDatasetA* dataset) : dataset_(dataset) {}
    HRESULT GetRasterDataset(IRasterDatasetA** dataset) override { return dataset_.CopyTo(dataset); }

  private:
    ComPtr<IRasterDatasetA> dataset_;
};
