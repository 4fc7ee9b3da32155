#pragma once
// The "MakeNetCDFFeatureLayer" tool.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFFeatureLayer : public vorn::ToolBase<GPFunctionBase> {
  public:
    explicit GPMakeNetCDFFeatureLayer(IUnknown* outer);
    ~GPMakeNetCDFFeatureLayer() override;

    const OLECHAR* ClassName() const override;
    HRESULT GetClassID(CLSID* clsid) override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
