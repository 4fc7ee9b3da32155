#pragma once
// The "FeatureToNetCDF" tool.

#include "module/export_tools/GPExportToolMembers.h"
#include "module/toolkit/ToolBase.h"

class GPFeatureToNetCDF : public vorn::ToolBase<GPFeatureToNetCDF> {
  public:
    explicit GPFeatureToNetCDF(IUnknown* outer);
    ~GPFeatureToNetCDF() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

  private:
    GPExportToolMembers members_;
};
