#pragma once
// The "MakeNetCDFTableView" tool.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFTableView : public vorn::ToolBase<GPMakeNetCDFTableView> {
  public:
    explicit GPMakeNetCDFTableView(IUnknown* outer);
    ~GPMakeNetCDFTableView() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
