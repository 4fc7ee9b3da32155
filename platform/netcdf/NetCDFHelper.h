/*
 * Declares an object without fields: a call brings the workspace or dimension object it asks
 * about, so one instance can serve several files.
 */
#pragma once
// Host class NetCDFHelper (CLSID_NetCDFHelper): the INetCDFHelper of the platform.

#include "platform/com/ComObject.h"
#include "platform/netcdf/INetCDFHelper.h"

class NetCDFHelper final : public ComObject<NetCDFHelper, INetCDFHelper> {
  public:
    NetCDFHelper() = default;

    HRESULT IsTimeUnits(BSTR units) override;
    // Here values is required and other may be null; a text handed out is the caller's to free, as
    // usual for a BSTR.
    HRESULT GetDimensionValueList(INetCDFWorkspace* workspace, BSTR dimension, BSTR separator, BSTR* values,
                                  BSTR* other) override;
    HRESULT GetDimensionIndexList(LONG first, LONG last, BSTR separator, BSTR* indexes, BSTR* other) override;
    HRESULT FindDimensionValue(IUnknown* dimension, BSTR text, LONG* index) override;
    // With coordinate and size both null, only the verdict and its reason come back.
    HRESULT CheckXYDimension(INetCDFWorkspace* workspace, BSTR variable, BSTR dimension,
                             VARIANT_BOOL requireCoordinate, BSTR* coordinate, LONG* size) override;
    HRESULT SkipDimension(INetCDFWorkspace* workspace, BSTR dimension, VARIANT_BOOL* skip) override;
    // Success means only that the question was answered; refused holds the answer.
    HRESULT CheckRasterSelection(INetCDFWorkspace* workspace, BSTR variableText, BSTR x, BSTR y,
                                 VARIANT_BOOL* refused) override;
    HRESULT GetYDimensionFlag(INetCDFWorkspace* workspace, BSTR y, VARIANT_BOOL* flag) override;
    // Both outputs are required, and S_FALSE means that the dimension has no numeric range.
    HRESULT GetCoordinateRange(INetCDFWorkspace* workspace, BSTR dimension, double* low,
                               double* high) override;
    HRESULT ListDimensionValues(INetCDFWorkspace* workspace, BSTR dimension, BSTR separator,
                                VARIANT_BOOL byIndex, BSTR text, BSTR* list, BSTR* shown) override;
    HRESULT CheckXYVariable(INetCDFWorkspace* workspace, BSTR variable, BSTR coordinate) override;
    HRESULT GetXYVariables(INetCDFWorkspace* workspace, BSTR variable, IStringArray** names) override;
    HRESULT GetKnownUnitNames(BSTR separator, BSTR* names, BSTR* other) override;
};
