#pragma once
// The "NetCDFPointsToFeatureClass" tool.

#include "module/toolkit/ToolBase.h"

class GPNetCDFPointsToFeatureClass : public vorn::ToolBase<GPFunctionBase> {
  public:
    explicit GPNetCDFPointsToFeatureClass(IUnknown* outer);
    ~GPNetCDFPointsToFeatureClass() override;

    const OLECHAR* ClassName() const override;
    HRESULT GetClassID(CLSID* clsid) override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
