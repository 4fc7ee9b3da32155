#pragma once
// The "SelectByDimension" tool.

#include "module/toolkit/ToolBase.h"

class GPSelectByDimension : public vorn::ToolBase<GPSelectByDimension> {
  public:
    explicit GPSelectByDimension(IUnknown* outer);
    ~GPSelectByDimension() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
