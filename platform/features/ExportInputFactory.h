#pragma once
// Host class ExportInputFactory (CLSID_ExportInputFactory): opens the inputs of the NetCDF export by path.

#include "platform/com/ComObject.h"
#include "platform/features/IExportInput.h"

class ExportInputFactory final : public ComObject<ExportInputFactory, IExportInputFactory> {
  public:
    HRESULT OpenRaster(const OLECHAR* path, IDataset** dataset) override;
    HRESULT OpenTable(const OLECHAR* path, IDataset** dataset) override;
};
