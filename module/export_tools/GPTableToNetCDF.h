#pragma once
// The "TableToNetCDF" tool.

#include "module/export_tools/GPExportToolMembers.h"
#include "module/toolkit/ToolBase.h"

class GPTableToNetCDF : public vorn::ToolBase<GPTableToNetCDF> {
  public:
    explicit GPTableToNetCDF(IUnknown* outer);
    ~GPTableToNetCDF() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

  private:
    GPExportToolMembers members_;
};
