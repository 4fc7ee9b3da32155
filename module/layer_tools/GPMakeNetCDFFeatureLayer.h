#pragma once
// The "MakeNetCDFFeatureLayer" tool.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFFeatureLayer : public vorn::ToolBase<GPMakeNetCDFFeatureLayer> {
  public:
    explicit GPMakeNetCDFFeatureLayer(IUnknown* outer);
    ~GPMakeNetCDFFeatureLayer() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
