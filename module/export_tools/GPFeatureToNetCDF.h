#pragma once
// The "FeatureToNetCDF" tool.

#include "module/export_tools/GPExportToolMembers.h"
#include "module/toolkit/ToolBase.h"

class GPFeatureToNetCDF : public vorn::ToolBase<GPFunctionBase> {
  public:
    explicit GPFeatureToNetCDF(IUnknown* outer);
    ~GPFeatureToNetCDF() override;

    const OLECHAR* ClassName() const override;
    HRESULT GetClassID(CLSID* clsid) override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

  private:
    GPExportToolMembers members_;
};
