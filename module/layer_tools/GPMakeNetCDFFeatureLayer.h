#pragma once
// The "MakeNetCDFFeatureLayer" tool.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFFeatureLayer : public vorn::ToolBase<GPMakeNetCDFFeatureLayer> {
  public:
    // The positions of the parameters that the shared dimension selection reads; the others are named with
    // the tool's parameter list.
    enum Parameter : LONG {
        kRowDimensions = 5,
        kDimensionValues = 8,
        kValueSelectionMethod = 9,
    };

    explicit GPMakeNetCDFFeatureLayer(IUnknown* outer);
    ~GPMakeNetCDFFeatureLayer() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
