#pragma once
// The "SelectByDimension" tool: a kept layer made over a NetCDF variable shows another slice of the
// variable's other dimensions, and its renderer is brought up to date with the new data.

#include "module/toolkit/ToolBase.h"

class GPSelectByDimension : public vorn::ToolBase<GPSelectByDimension> {
  public:
    // The positions of the tool's parameters.
    enum Parameter : LONG {
        kInLayerOrTable = 0,
        kDimensionValues = 1,
        kValueSelectionMethod = 2,
        kOutLayerOrTable = 3,
    };

    explicit GPSelectByDimension(IUnknown* outer);
    ~GPSelectByDimension() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    // The tool's own rules, run by Validate after the framework's internal validation.
    HRESULT ValidateParameters(IArray* values, IGPMessages* messages);
};
