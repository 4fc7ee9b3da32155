#pragma once
// The "MakeOPeNDAPRasterLayer" tool.

#include "module/toolkit/ToolBase.h"

class GPMakeOPeNDAPRasterLayer : public vorn::ToolBase<GPMakeOPeNDAPRasterLayer> {
  public:
    // The positions of the parameters that the shared dimension selection reads; the others are named with
    // the tool's parameter list.
    enum Parameter : LONG {
        kDimensionValues = 6,
        kValueSelectionMethod = 7,
    };

    explicit GPMakeOPeNDAPRasterLayer(IUnknown* outer);
    ~GPMakeOPeNDAPRasterLayer() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
