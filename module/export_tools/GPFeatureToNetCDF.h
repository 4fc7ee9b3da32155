#pragma once
// The "FeatureToNetCDF" tool: a point feature class or feature layer written as a new NetCDF file, its fields
// as variables and, optionally, as dimensions.

#include "module/export_tools/GPExportToolMembers.h"
#include "module/toolkit/ToolBase.h"

class GPFeatureToNetCDF : public vorn::ToolBase<GPFeatureToNetCDF> {
  public:
    explicit GPFeatureToNetCDF(IUnknown* outer);
    ~GPFeatureToNetCDF() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

  private:
    GPExportToolMembers members_;
};
