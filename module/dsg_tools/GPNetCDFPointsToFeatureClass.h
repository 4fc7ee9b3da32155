#pragma once
// The "NetCDFPointsToFeatureClass" tool.

#include "module/toolkit/ToolBase.h"

class GPNetCDFPointsToFeatureClass : public vorn::ToolBase<GPNetCDFPointsToFeatureClass> {
  public:
    explicit GPNetCDFPointsToFeatureClass(IUnknown* outer);
    ~GPNetCDFPointsToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
