#pragma once
// The "NetCDFTrajectoriesToFeatureClass" tool.

#include "module/toolkit/ToolBase.h"

class GPNetCDFTrajectoriesToFeatureClass : public vorn::ToolBase<GPNetCDFTrajectoriesToFeatureClass> {
  public:
    explicit GPNetCDFTrajectoriesToFeatureClass(IUnknown* outer);
    ~GPNetCDFTrajectoriesToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
