#pragma once
// The "MakeNetCDFFeatureLayer" tool: a layer of points from variables of a NetCDF file, one per position
// along the row dimensions, at the x and y (and z, m) of the coordinate variables chosen, with one position
// held on every other dimension.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFFeatureLayer : public vorn::ToolBase<GPMakeNetCDFFeatureLayer> {
  public:
    // The positions of the tool's parameters.
    enum Parameter : LONG {
        kInNetCDFFile = 0,
        kVariables,
        kXVariable,
        kYVariable,
        kOutFeatureLayer,
        kRowDimensions,
        kZVariable,
        kMVariable,
        kDimensionValues,
        kValueSelectionMethod,
    };

    explicit GPMakeNetCDFFeatureLayer(IUnknown* outer);
    ~GPMakeNetCDFFeatureLayer() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    // The tool's own rules, run by Validate after the framework's internal validation.
    HRESULT ValidateParameters(IArray* values, IGPMessages* messages);
};
