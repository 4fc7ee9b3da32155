#pragma once
// The "NetCDFProfilesToFeatureClass" tool.

#include "module/toolkit/ToolBase.h"

class GPNetCDFProfilesToFeatureClass : public vorn::ToolBase<GPNetCDFProfilesToFeatureClass> {
  public:
    explicit GPNetCDFProfilesToFeatureClass(IUnknown* outer);
    ~GPNetCDFProfilesToFeatureClass() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
