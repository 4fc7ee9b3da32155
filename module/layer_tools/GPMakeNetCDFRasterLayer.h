#pragma once
// The "MakeNetCDFRasterLayer" tool: a raster layer over one variable of a NetCDF file, with x, y and an
// optional band dimension, and one position held on every other dimension.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFRasterLayer : public vorn::ToolBase<GPMakeNetCDFRasterLayer> {
  public:
    // The positions of the tool's parameters.
    enum Parameter : LONG {
        kInNetCDFFile = 0,
        kVariable,
        kXDimension,
        kYDimension,
        kOutRasterLayer,
        kBandDimension,
        kDimensionValues,
        kValueSelectionMethod,
        kCellRegistration,
    };

    explicit GPMakeNetCDFRasterLayer(IUnknown* outer);
    ~GPMakeNetCDFRasterLayer() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    // The tool's own rules, run by Validate after the framework's internal validation.
    HRESULT ValidateParameters(IArray* values, IGPMessages* messages);
};
