#pragma once
// The NetCDF helper: questions about a workspace's dimensions that the layer and export tools ask, answered
// in one place so that every list of values it offers is read back by its own lookup (one formatter, one
// matcher).

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/netcdf/NetCDFIds.h"

struct INetCDFWorkspace;

struct IStringArray;

struct INetCDFHelper : IUnknown {
    static constexpr const IID& iid = IID_INetCDFHelper;
    using base_interface = IUnknown;

    // S_OK when the text is a CF time unit ("<unit> since <date>"), S_FALSE otherwise.
    virtual HRESULT IsTimeUnits(BSTR units) = 0;

    // The dimension's values as texts joined by the separator (numbers, or ISO 8601 dates for a time
    // coordinate; the indexes when the dimension has no coordinate variable). `other` receives the
    // dimension's unit text.
    virtual HRESULT GetDimensionValueList(INetCDFWorkspace* workspace, BSTR dimension, BSTR separator,
                                          BSTR* values, BSTR* other) = 0;
    // The whole numbers first..last joined by the separator; `other` receives "first:last". Empty when last <
    // first.
    virtual HRESULT GetDimensionIndexList(LONG first, LONG last, BSTR separator, BSTR* indexes,
                                          BSTR* other) = 0;
    // Looks a value text up among the values of a dimension object (INetCDFExporter::GetDimension): S_OK and
    // its index when one of the dimension's values matches, S_FALSE and -1 when none does.
    virtual HRESULT FindDimensionValue(IUnknown* dimension, BSTR text, LONG* index) = 0;

    // S_OK when the dimension can serve as x or y of the variable (whose text may carry " = <registration>"):
    // the variable has it and, with requireCoordinate, it has numeric coordinates or none at all (then its
    // indexes serve). `coordinate` receives its coordinate variable's name (empty when none), `size` its
    // size. E_INVALIDARG when the dimension cannot serve.
    virtual HRESULT CheckXYDimension(INetCDFWorkspace* workspace, BSTR variable, BSTR dimension,
                                     VARIANT_BOOL requireCoordinate, BSTR* coordinate, LONG* size) = 0;
    // VARIANT_TRUE for a dimension that needs no fixed index (a string-length dimension of a character
    // variable).
    virtual HRESULT SkipDimension(INetCDFWorkspace* workspace, BSTR dimension, VARIANT_BOOL* skip) = 0;
    // VARIANT_TRUE when the variable (its text may carry " = <registration>") cannot be shown over x and y:
    // no such variable, x or y not among its dimensions, x equal to y, an empty dimension, or values that are
    // no numbers.
    virtual HRESULT CheckRasterSelection(INetCDFWorkspace* workspace, BSTR variableText, BSTR x, BSTR y,
                                         VARIANT_BOOL* refused) = 0;
    // VARIANT_TRUE when the y coordinate values increase with the index (south to north), so that rows must
    // be flipped to put the north edge first.
    virtual HRESULT GetYDimensionFlag(INetCDFWorkspace* workspace, BSTR y, VARIANT_BOOL* flag) = 0;
    // The lowest and highest coordinate value of the dimension (its indexes when it has no coordinate
    // variable), widened by half the mean spacing at each end (the outer edges of the cells). S_FALSE for
    // text coordinates.
    virtual HRESULT GetCoordinateRange(INetCDFWorkspace* workspace, BSTR dimension, double* low,
                                       double* high) = 0;
    // The candidate list of a dimension (indexes or values joined by the separator) and the entry of that
    // list that `text` selects: the matching entry, or the first entry when text is empty or matches none.
    virtual HRESULT ListDimensionValues(INetCDFWorkspace* workspace, BSTR dimension, BSTR separator,
                                        VARIANT_BOOL byIndex, BSTR text, BSTR* list, BSTR* shown) = 0;

    // S_OK when `coordinate` can give the x, y, z or m of points made from the variable: a numeric variable
    // each of whose dimensions the variable has (PointCoordinates). E_INVALIDARG with the reason otherwise.
    virtual HRESULT CheckXYVariable(INetCDFWorkspace* workspace, BSTR variable, BSTR coordinate) = 0;
    // The variables that CheckXYVariable accepts for the variable, in the file's order.
    virtual HRESULT GetXYVariables(INetCDFWorkspace* workspace, BSTR variable, IStringArray** names) = 0;

    // The unit names known to the units database (names, plurals and symbols), sorted, without duplicates,
    // joined by the separator. `other` receives the path of the database that was read.
    virtual HRESULT GetKnownUnitNames(BSTR separator, BSTR* names, BSTR* other) = 0;

  protected:
    ~INetCDFHelper() = default;
};
