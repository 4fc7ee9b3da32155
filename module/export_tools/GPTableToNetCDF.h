#pragma once
// The "TableToNetCDF" tool: a table or table view written as a new NetCDF file, its fields as variables and,
// optionally, as dimensions.

#include "module/export_tools/GPExportToolMembers.h"
#include "module/toolkit/ToolBase.h"

class GPTableToNetCDF : public vorn::ToolBase<GPTableToNetCDF> {
  public:
    explicit GPTableToNetCDF(IUnknown* outer);
    ~GPTableToNetCDF() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

  private:
    GPExportToolMembers members_;
};
