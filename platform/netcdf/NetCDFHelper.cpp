/*
 * Answers questions about the dimensions, coordinates and variables of an open NetCDF file, and
 * joins values, indexes and unit names into separated text. Methods that take a workspace reject
 * missing required outputs, give the outputs a neutral value, and then resolve the file and the
 * names inside NetCDFBoundary::Run, where the helpers at the top throw NcError for what they
 * cannot resolve. Some answers are success codes that still mean "no", such as S_FALSE or a flag
 * left at its starting value. No state is kept between calls, so they need no order.
 */
#include "platform/netcdf/NetCDFHelper.h"

#include "platform/netcdf/PointCoordinates.h"
#include "platform/netcdf/StringArray.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/com/TextEncoding.h"
#include "platform/netcdf/DimensionValues.h"
#include "platform/netcdf/GridAxes.h"
#include "platform/netcdf/GridGeometry.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/NetCDFDimension.h"
#include "platform/netcdf/NetCDFWorkspace.h"
#include "platform/netcdf/UnitNameCatalog.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/CfTime.h"
#include "platform/runtime/ClassTable.h"

namespace {
HostClassRegistration registration(CLSID_NetCDFHelper, &CreateHostObject<NetCDFHelper>);

// Only a null separator takes the fallback. An empty one that is not null is kept, and the items
// are then joined with nothing between them.
std::u16string SeparatorOr(BSTR separator, std::u16string_view fallback) {
    if (separator == nullptr) return std::u16string(fallback);
    return std::u16string(separator, SysStringLen(separator));
}

// The open file behind a workspace of this library; NcError for anything else.
std::shared_ptr<NcFile> RequireFile(INetCDFWorkspace* workspace) {
    auto file = NetCDFWorkspace::FileOf(workspace);
    if (!file) throw NcError::InvalidArgument("no NetCDF workspace given");
    // Callers hold this shared_ptr while they use references into the file, such as its
    // coordinates and variables.
    return file;
}

// Resolves a name to the dimension's index in the file, or throws with the reason, so callers use
// the result as an index without a check of their own.
int RequireDimension(const NcFile& file, BSTR dimension) {
    const std::string wanted = TextEncoding::Utf16ToUtf8(dimension);
    const NameLookup::Match match = file.MatchDimension(wanted);
    if (!match.Found())
        throw NcError::InvalidArgument(match.Refusal("dimension", wanted) + " in " + file.Shown());
    return match.index;
}

// The variable name of a raster definition's variable text ("name" or "name = registration").
std::string VariableName(BSTR variableText) {
    std::string text = TextEncoding::Utf16ToUtf8(variableText);
    // The name ends at the first '=': "temp = grid" is cut to "temp " and trimmed to "temp" below.
    // Without a '=' find gives npos, and substr keeps the whole text.
    text = text.substr(0, text.find('='));
    const auto first = text.find_first_not_of(" \t");
    // Blank text, or nothing before the '=', gives an empty name, which is left to the caller's
    // lookup.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string JoinValues(const DimensionValues& values, const std::string& separator) {
    std::string joined;
    for (size_t i = 0; i < values.Size(); ++i) {
        // The separator goes by position, not by whether joined is empty, so a value that formats
        // to empty text still keeps its place in the list.
        if (i > 0) joined += separator;
        joined += values.Format(i);
    }
    return joined;
}

// Both ends are included: 2 to 5 with ", " gives "2, 3, 4, 5". A first above last gives an empty
// string. Being long long, the counter can step past the largest LONG and end the loop.
std::string JoinIndexes(long long first, long long last, const std::string& separator) {
    std::string joined;
    for (long long i = first; i <= last; ++i) {
        if (i > first) joined += separator;
        joined += std::to_string(i);
    }
    return joined;
}

// A null out means the text is not wanted and counts as success, so optional outputs can be passed
// straight through. Required ones are checked by the methods beforehand.
HRESULT PutText(const std::string& text, BSTR* out) {
    if (out == nullptr) return S_OK;
    return BString::FromUtf8(text).CopyTo(out);
}

// Used before work that may fail, so that an error leaves null in an optional output and not an
// undefined pointer.
void ClearOut(BSTR* out) {
    if (out) *out = nullptr;
}
}  // namespace

// Joins the catalog's names, by default with "," and no space, unlike the ", " of the dimension
// lists; other receives the path of the catalog's database. This method has its own catch and does
// not use NetCDFBoundary::Run.
HRESULT NetCDFHelper::GetKnownUnitNames(BSTR separator, BSTR* names, BSTR* other) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    if (other) *other = nullptr;
    try {
        const UnitNameCatalog* catalog = nullptr;
        if (HRESULT hr = UnitNameCatalog::Get(&catalog); FAILED(hr)) return hr;
        const std::string sep = TextEncoding::Utf16ToUtf8(SeparatorOr(separator, u","));
        std::string joined;
        for (const std::string& name : catalog->Names()) {
            if (!joined.empty()) joined += sep;
            joined += name;
        }
        if (HRESULT hr = BString::FromUtf8(joined).CopyTo(names); FAILED(hr)) return hr;
        if (other) return BString::FromUtf8(catalog->DatabasePath()).CopyTo(other);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The answer is in the code itself: S_OK for time units, S_FALSE for other text. Both pass
// SUCCEEDED, so a caller has to compare with S_OK.
HRESULT NetCDFHelper::IsTimeUnits(BSTR units) {
    return NetCDFBoundary::Run(
        [&] { return CfTime::IsTimeUnits(TextEncoding::Utf16ToUtf8(units)) ? S_OK : S_FALSE; });
}

// The values go out as one joined text and the dimension's units in other, which may be null.
HRESULT NetCDFHelper::GetDimensionValueList(INetCDFWorkspace* workspace, BSTR dimension, BSTR separator,
                                            BSTR* values, BSTR* other) {
    if (values == nullptr) return E_POINTER;
    *values = nullptr;
    ClearOut(other);
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        const DimensionValues& list = file->Coordinates(RequireDimension(*file, dimension));
        const std::string sep = TextEncoding::Utf16ToUtf8(SeparatorOr(separator, u", "));
        if (HRESULT hr = PutText(JoinValues(list, sep), values); FAILED(hr)) return hr;
        return PutText(list.Units(), other);
    });
}

// Works on the two bounds alone, without a file: 2 and 4 give "2, 3, 4", and other gets "2:4".
HRESULT NetCDFHelper::GetDimensionIndexList(LONG first, LONG last, BSTR separator, BSTR* indexes,
                                            BSTR* other) {
    if (indexes == nullptr) return E_POINTER;
    *indexes = nullptr;
    ClearOut(other);
    return NetCDFBoundary::Run([&] {
        const std::string sep = TextEncoding::Utf16ToUtf8(SeparatorOr(separator, u", "));
        if (HRESULT hr = PutText(JoinIndexes(first, last, sep), indexes); FAILED(hr)) return hr;
        return PutText(std::to_string(first) + ":" + std::to_string(last), other);
    });
}

// No match is S_FALSE with index at -1, not an error; only a missing dimension object fails. As
// index may be null, the call also serves as a plain test.
HRESULT NetCDFHelper::FindDimensionValue(IUnknown* dimension, BSTR text, LONG* index) {
    if (index) *index = -1;
    return NetCDFBoundary::Run([&] {
        const DimensionValues* values = NetCDFDimension::ValuesOf(dimension);
        if (values == nullptr) throw NcError::InvalidArgument("no NetCDF dimension object given");
        const auto found = values->Match(TextEncoding::Utf16ToUtf8(text));
        if (!found) return S_FALSE;
        if (index) *index = static_cast<LONG>(*found);
        return S_OK;
    });
}

// Runs from the variable to its dimension to the coordinates and stops at the first obstacle with
// a failure that carries its reason. Both outputs are optional and are filled only after the
// checks have passed.
HRESULT NetCDFHelper::CheckXYDimension(INetCDFWorkspace* workspace, BSTR variable, BSTR dimension,
                                       VARIANT_BOOL requireCoordinate, BSTR* coordinate, LONG* size) {
    ClearOut(coordinate);
    if (size) *size = 0;
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        // The text may be in the raster form with a '=' part, so the name is cut out before the
        // lookup.
        const std::string variableName = VariableName(variable);
        const NameLookup::Match v = file->MatchVariable(variableName);
        if (!v.Found()) return NetCDFBoundary::Fail(E_INVALIDARG, v.Refusal("variable", variableName));
        const auto& var = file->Variables()[static_cast<size_t>(v.index)];
        const std::string wanted = TextEncoding::Utf16ToUtf8(dimension);
        const NameLookup::Match pos = file->MatchDimensionOf(var, wanted);
        // An ambiguous name gets its own reason, before the general "is not a dimension" text can
        // be used.
        if (pos.Ambiguous()) return NetCDFBoundary::Fail(E_INVALIDARG, pos.Refusal("dimension", wanted));
        if (!pos.Found())
            return NetCDFBoundary::Fail(E_INVALIDARG,
                                        "\"" + wanted + "\" is not a dimension of \"" + var.name + "\"");
        // The match is a position within the variable's own dimensions, while the calls below need
        // the file's dimension index. With dims {7, 3}, position 1 stands for dimension 3.
        const int dim = var.dims[static_cast<size_t>(pos.index)];
        if (requireCoordinate && !GridAxes::CanServeAsXY(*file, dim))
            return NetCDFBoundary::Fail(E_INVALIDARG, "\"" + pos.name + "\" has no numeric coordinates");
        // Irregular spacing is refused even when no coordinate is required; an empty reason means
        // there is nothing to refuse.
        if (const std::string reason = GridAxes::IrregularReason(*file, dim); !reason.empty())
            return NetCDFBoundary::Fail(E_INVALIDARG, reason);
        if (size) *size = static_cast<LONG>(file->Dimensions()[static_cast<size_t>(dim)].size);
        // A dimension without a coordinate variable can still pass: the size is given and
        // coordinate stays null.
        const int coord = file->CoordinateVariable(dim);
        return coord >= 0 ? PutText(file->Variables()[static_cast<size_t>(coord)].name, coordinate) : S_OK;
    });
}

HRESULT NetCDFHelper::SkipDimension(INetCDFWorkspace* workspace, BSTR dimension, VARIANT_BOOL* skip) {
    if (skip == nullptr) return E_POINTER;
    *skip = VARIANT_FALSE;
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        // An unknown dimension throws here, so the call fails and does not answer "do not skip".
        const int d = RequireDimension(*file, dimension);
        *skip = file->IsStringLengthDimension(d) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// The selection counts as refused until every test has passed, so each early S_OK below means
// "refused" and not "fine". The caller must read the flag, and gets no reason as it would from
// CheckXYDimension.
HRESULT NetCDFHelper::CheckRasterSelection(INetCDFWorkspace* workspace, BSTR variableText, BSTR x, BSTR y,
                                           VARIANT_BOOL* refused) {
    if (refused == nullptr) return E_POINTER;
    *refused = VARIANT_TRUE;
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        const int v = file->FindVariable(VariableName(variableText));
        if (v < 0) return S_OK;
        const auto& var = file->Variables()[static_cast<size_t>(v)];
        const int xp = file->FindDimensionOf(var, TextEncoding::Utf16ToUtf8(x)),
                  yp = file->FindDimensionOf(var, TextEncoding::Utf16ToUtf8(y));
        // A raster needs two different dimensions of the same variable, so naming one dimension
        // for both x and y is refused.
        if (var.dims.size() < 2 || xp < 0 || yp < 0 || xp == yp) return S_OK;
        // One dimension of size 0, even one other than x and y, leaves the variable without any
        // cells.
        for (int d : var.dims)
            if (file->Dimensions()[static_cast<size_t>(d)].size == 0) return S_OK;
        // Characters and strings are not cell values, and netCDF numbers its user-defined types
        // above NC_STRING, so the last comparison refuses those.
        if (var.type == NC_CHAR || var.type == NC_STRING || var.type > NC_STRING) return S_OK;
        *refused = VARIANT_FALSE;
        return S_OK;
    });
}

// The flag is true when GridGeometry::Increasing finds the y coordinates increasing; an unknown
// dimension fails instead of answering false.
HRESULT NetCDFHelper::GetYDimensionFlag(INetCDFWorkspace* workspace, BSTR y, VARIANT_BOOL* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = VARIANT_FALSE;
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        const DimensionValues& values = file->Coordinates(RequireDimension(*file, y));
        *flag = GridGeometry::Increasing(values, false) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// Gives the outer edges of the cells, not the first and last centres: coordinates 10, 20, 30 have
// half a step of 5 and give 5 to 35. A single value has no step, so low equals high.
HRESULT NetCDFHelper::GetCoordinateRange(INetCDFWorkspace* workspace, BSTR dimension, double* low,
                                         double* high) {
    if (low == nullptr || high == nullptr) return E_POINTER;
    *low = *high = 0;
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        const DimensionValues& values = file->Coordinates(RequireDimension(*file, dimension));
        // Number is dereferenced from here on, so empty and text dimensions have to leave first,
        // with S_FALSE and a range of 0 to 0.
        if (values.Size() == 0 || values.GetKind() == DimensionValues::Kind::Text) return S_FALSE;
        double lo = *values.Number(0), hi = lo;
        if (values.GetKind() == DimensionValues::Kind::Index) {
            // Indexes run from 0 up: a dimension of billions of them is not walked through.
            hi = static_cast<double>(values.Size() - 1);
        } else {
            // The values may run downwards or in no order, so the ends of the list cannot be taken
            // as its limits.
            for (size_t i = 1; i < values.Size(); ++i) {
                lo = std::min(lo, *values.Number(i));
                hi = std::max(hi, *values.Number(i));
            }
        }
        // Half the mean step, from the number of gaps: 0, 1, 5 gives 5 / 2 / 2 = 1.25 and a range
        // of -1.25 to 6.25. Four plain indexes give -0.5 to 3.5.
        const double half = values.Size() > 1 ? (hi - lo) / static_cast<double>(values.Size() - 1) / 2 : 0;
        *low = lo - half;
        *high = hi + half;
        return S_OK;
    });
}

// Gives the whole list and the entry to show as selected: the one that text names, or else the
// first. For an empty dimension both are empty strings.
HRESULT NetCDFHelper::ListDimensionValues(INetCDFWorkspace* workspace, BSTR dimension, BSTR separator,
                                          VARIANT_BOOL byIndex, BSTR text, BSTR* list, BSTR* shown) {
    if (list == nullptr || shown == nullptr) return E_POINTER;
    *list = *shown = nullptr;
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        const DimensionValues& values = file->Coordinates(RequireDimension(*file, dimension));
        const std::string sep = TextEncoding::Utf16ToUtf8(SeparatorOr(separator, u", "));
        const long long n = static_cast<long long>(values.Size());
        const std::string wanted = TextEncoding::Utf16ToUtf8(text);
        std::string joined, selected;
        if (byIndex) {
            joined = JoinIndexes(0, n - 1, sep);
            selected = n > 0 ? "0" : "";
            char* end = nullptr;
            const long long i = std::strtoll(wanted.c_str(), &end, 10);
            // The number must fill the whole text and lie within the dimension. With 5 entries "3"
            // selects "3", while "3x" and "7" keep the default "0". Writing the number anew turns
            // "03" into "3", as it stands in the list.
            if (!wanted.empty() && end && *end == '\0' && i >= 0 && i < n) selected = std::to_string(i);
        } else {
            joined = JoinValues(values, sep);
            selected = n > 0 ? values.Format(0) : "";
            // The selection is formatted from the matched value and not copied from the text, so
            // it is spelled as in the list.
            if (auto found = values.Match(wanted)) selected = values.Format(*found);
        }
        if (HRESULT hr = PutText(joined, list); FAILED(hr)) return hr;
        return PutText(selected, shown);
    });
}

// Both names must resolve before PointCoordinates judges the pair, where an empty refusal means
// the coordinate fits. The variable's name is taken whole here, without cutting at a '='.
HRESULT NetCDFHelper::CheckXYVariable(INetCDFWorkspace* workspace, BSTR variable, BSTR coordinate) {
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        const std::string variableName = TextEncoding::Utf16ToUtf8(variable);
        const NameLookup::Match v = file->MatchVariable(variableName);
        if (!v.Found()) return NetCDFBoundary::Fail(E_INVALIDARG, v.Refusal("variable", variableName));
        const std::string coordinateName = TextEncoding::Utf16ToUtf8(coordinate);
        const NameLookup::Match c = file->MatchVariable(coordinateName);
        if (!c.Found()) return NetCDFBoundary::Fail(E_INVALIDARG, c.Refusal("variable", coordinateName));
        const std::string refusal =
            PointCoordinates::Refusal(*file, file->Variables()[static_cast<size_t>(v.index)],
                                      file->Variables()[static_cast<size_t>(c.index)]);
        return refusal.empty() ? S_OK : NetCDFBoundary::Fail(E_INVALIDARG, refusal);
    });
}

HRESULT NetCDFHelper::GetXYVariables(INetCDFWorkspace* workspace, BSTR variable, IStringArray** names) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    return NetCDFBoundary::Run([&] {
        auto file = RequireFile(workspace);
        std::vector<std::string> list;
        // A variable that is not found gives an empty list and S_OK, where CheckXYVariable would
        // fail.
        const int v = file->FindVariable(TextEncoding::Utf16ToUtf8(variable));
        if (v >= 0)
            for (int c : PointCoordinates::Candidates(*file, file->Variables()[static_cast<size_t>(v)]))
                list.push_back(file->Variables()[static_cast<size_t>(c)].name);
        *names = StringArray::FromUtf8(list).Detach();
        return S_OK;
    });
}
