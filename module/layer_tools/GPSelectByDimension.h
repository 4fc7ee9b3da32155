#pragma once
// The "SelectByDimension" tool.

#include "module/toolkit/ToolBase.h"

class GPSelectByDimension : public vorn::ToolBase<GPSelectByDimension> {
  public:
    // The positions of the parameters that the shared dimension selection reads; the others are named with
    // the tool's parameter list.
    enum Parameter : LONG {
        kDimensionValues = 1,
        kValueSelectionMethod = 2,
    };

    explicit GPSelectByDimension(IUnknown* outer);
    ~GPSelectByDimension() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
