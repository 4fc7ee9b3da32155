#pragma once
// The "NetCDFTimeSeriesToFeatureClass" tool.

#include "module/toolkit/ToolBase.h"

class GPNetCDFTimeSeriesToFeatureClass : public vorn::ToolBase<GPNetCDFTimeSeriesToFeatureClass> {
  public:
    explicit GPNetCDFTimeSeriesToFeatureClass(IUnknown* outer);
    ~GPNetCDFTimeSeriesToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
