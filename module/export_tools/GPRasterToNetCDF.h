#pragma once
// The "RasterToNetCDF" tool.

#include "module/export_tools/GPExportToolMembers.h"
#include "module/toolkit/ToolBase.h"

class GPRasterToNetCDF : public vorn::ToolBase<GPRasterToNetCDF> {
  public:
    explicit GPRasterToNetCDF(IUnknown* outer);
    ~GPRasterToNetCDF() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

  private:
    GPExportToolMembers members_;
};
