#pragma once
// The "MakeOPeNDAPRasterLayer" tool: a raster layer over one variable of a remote data set reached through an
// OPeNDAP URL, for which the server is asked only for the slice chosen: x and y whole, each dimension of the
// table over its range, every other dimension at its first index.

#include "module/layer_tools/DimensionSelection.h"
#include "module/toolkit/ToolBase.h"

class GPMakeOPeNDAPRasterLayer : public vorn::ToolBase<GPMakeOPeNDAPRasterLayer> {
  public:
    // The positions of the tool's parameters.
    enum Parameter : LONG {
        kInOpenDapUrl = 0,
        kVariable,
        kXDimension,
        kYDimension,
        kOutRasterLayer,
        kExtent,
        kDimensionValues,
        kValueSelectionMethod,
        kCellRegistration,
    };

    explicit GPMakeOPeNDAPRasterLayer(IUnknown* outer);
    ~GPMakeOPeNDAPRasterLayer() override;

    HRESULT get_ParameterInfo(IArray** parameters) override;
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    // The tool's own rules, run by Validate after the framework's internal validation.
    HRESULT ValidateParameters(IArray* values, IGPMessages* messages);
    // Narrows the candidate list of table row `row` to the positions the selection covers.
    void TrimDimensionValues(LONG row, const DimensionSelection& selection);

  private:
    // Per table row, the candidates of the last validation that reached the table; read by Execute.
    DimensionValueLists dimensionValueLists_;
};
