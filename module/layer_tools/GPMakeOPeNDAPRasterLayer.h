#pragma once
// The "MakeOPeNDAPRasterLayer" tool.

#include "module/toolkit/ToolBase.h"

class GPMakeOPeNDAPRasterLayer : public vorn::ToolBase<GPMakeOPeNDAPRasterLayer> {
  public:
    explicit GPMakeOPeNDAPRasterLayer(IUnknown* outer);
    ~GPMakeOPeNDAPRasterLayer() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
