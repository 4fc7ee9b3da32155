#pragma once
// The "MakeNetCDFTableView" tool: a table view of variables of a NetCDF file, one row per position along the
// row dimensions, with one position held on every other dimension.

#include "module/toolkit/ToolBase.h"

class GPMakeNetCDFTableView : public vorn::ToolBase<GPMakeNetCDFTableView> {
  public:
    // The positions of the tool's parameters.
    enum Parameter : LONG {
        kInNetCDFFile = 0,
        kVariables,
        kOutTableView,
        kRowDimensions,
        kDimensionValues,
        kValueSelectionMethod,
    };

    explicit GPMakeNetCDFTableView(IUnknown* outer);
    ~GPMakeNetCDFTableView() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    // The tool's own rules, run by Validate after the framework's internal validation.
    HRESULT ValidateParameters(IArray* values, IGPMessages* messages);
};
