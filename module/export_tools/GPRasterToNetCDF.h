#pragma once
// The "RasterToNetCDF" tool: a raster, one band of it, or a raster catalog written as a new NetCDF file.

#include "module/export_tools/GPExportToolMembers.h"
#include "module/toolkit/ToolBase.h"

class GPRasterToNetCDF : public vorn::ToolBase<GPRasterToNetCDF> {
  public:
    enum Parameter : LONG {
        kInRaster = 0,
        kOutNetCDFFile,
        kVariable,
        kVariableUnits,
        kXDimension,
        kYDimension,
        kBandDimension,
        kFieldsToDimensions,
        kCompressionLevel,
    };

    explicit GPRasterToNetCDF(IUnknown* outer);
    ~GPRasterToNetCDF() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    // The tool's own rules, run by Validate after the framework's internal validation.
    HRESULT ValidateParameters(IArray* values, IGPMessages* messages);

  private:
    HRESULT Run(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages);

    GPExportToolMembers members_;
};
