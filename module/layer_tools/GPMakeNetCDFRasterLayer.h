#pragma once
// The "MakeNetCDFRasterLayer" tool.

#include "module/host/ToolBase.h"

class GPMakeNetCDFRasterLayer : public vorn::ToolBase<GPFunctionBase> {
  public:
    explicit GPMakeNetCDFRasterLayer(IUnknown* outer);
    ~GPMakeNetCDFRasterLayer() override;

    const OLECHAR* ClassName() const override;
    HRESULT GetClassID(CLSID* clsid) override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
