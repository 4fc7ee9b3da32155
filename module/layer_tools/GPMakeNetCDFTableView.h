#pragma once
// The "MakeNetCDFTableView" tool.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFTableView : public vorn::ToolBase<GPMakeNetCDFTableView> {
  public:
    // The positions of the parameters that the shared dimension selection reads; the others are named with
    // the tool's parameter list.
    enum Parameter : LONG {
        kRowDimensions = 3,
        kDimensionValues = 4,
        kValueSelectionMethod = 5,
    };

    explicit GPMakeNetCDFTableView(IUnknown* outer);
    ~GPMakeNetCDFTableView() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;
};
