/*
 * Answers questions about one open NetCDF file and makes raster and table datasets over it. Names
 * arrive as UTF-16, are converted to UTF-8 and matched by the file, and the resulting positions
 * index its Variables and Dimensions. Methods that need a name to exist go through
 * RequireDimension or RequireVariable, which throw; others use the Find methods and report an
 * absent name as S_FALSE or an empty list. NetCDFBoundary::Run surrounds the throwing work, and
 * outputs are set to a neutral value before it starts. Datasets and dimension objects made here
 * receive the same shared file.
 */
#include "platform/netcdf/NetCDFWorkspace.h"

#include <algorithm>

#include "platform/com/TextEncoding.h"
#include "platform/netcdf/DimensionValues.h"
#include "platform/netcdf/GridAxes.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/NetCDFDimension.h"
#include "platform/netcdf/NetCDFRasterDataset.h"
#include "platform/netcdf/NetCDFTableDataset.h"
#include "platform/netcdf/PointCoordinates.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"

namespace {
// Passes the object's reference on to the caller, who must release it. Without Detach the ComPtr
// would release the object on return and leave a dangling pointer.
template <class T>
HRESULT Hand(ComPtr<T> object, T** out) {
    *out = object.Detach();
    return S_OK;
}

// Keeps the order of dims, which is the order in which the variable stores its dimensions. The
// numbers must be valid positions in the file's Dimensions.
std::vector<std::string> DimensionNames(const NcFile& file, const std::vector<int>& dims) {
    std::vector<std::string> names;
    for (int d : dims) names.push_back(file.Dimensions()[static_cast<size_t>(d)].name);
    return names;
}

}  // namespace

// Reaches the file behind a workspace known only by its interface. Another implementation of
// INetCDFWorkspace fails the dynamic_cast and gives null, so callers must test the result. The
// returned pointer shares ownership of the file.
std::shared_ptr<NcFile> NetCDFWorkspace::FileOf(IUnknown* workspace) {
    auto ws = ComPtr<INetCDFWorkspace>::QueryFrom(workspace);
    auto* own = dynamic_cast<NetCDFWorkspace*>(ws.Get());
    return own ? own->file_ : nullptr;
}

// Gives the position of a dimension that has to exist. It throws otherwise, so it may be called
// only inside NetCDFBoundary::Run. The message takes its reason from the match and names the file
// by Shown, not by its full path.
int NetCDFWorkspace::RequireDimension(BSTR dimension) const {
    const std::string wanted = TextEncoding::Utf16ToUtf8(dimension);
    const NameLookup::Match match = file_->MatchDimension(wanted);
    if (!match.Found())
        throw NcError::InvalidArgument(match.Refusal("dimension", wanted) + " in " + file_->Shown());
    return match.index;
}

// The counterpart for variables. The result is a position in Variables(), not the NetCDF id, which
// is that entry's id member.
int NetCDFWorkspace::RequireVariable(BSTR variable) const {
    const std::string wanted = TextEncoding::Utf16ToUtf8(variable);
    const NameLookup::Match match = file_->MatchVariable(wanted);
    if (!match.Found())
        throw NcError::InvalidArgument(match.Refusal("variable", wanted) + " in " + file_->Shown());
    return match.index;
}

HRESULT NetCDFWorkspace::GetVariables(IStringArray** names) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    return NetCDFBoundary::Run([&] {
        std::vector<std::string> list;
        for (const auto& v : file_->Variables()) list.push_back(v.name);
        return Hand(StringArray::FromUtf8(list), names);
    });
}

HRESULT NetCDFWorkspace::GetDimensions(IStringArray** names) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    return NetCDFBoundary::Run([&] {
        std::vector<std::string> list;
        for (const auto& d : file_->Dimensions()) list.push_back(d.name);
        return Hand(StringArray::FromUtf8(list), names);
    });
}

// An unknown dimension is an error here, and the size stays 0.
HRESULT NetCDFWorkspace::GetDimensionSize(BSTR dimension, LONG* size) {
    if (size == nullptr) return E_POINTER;
    *size = 0;
    return NetCDFBoundary::Run([&] {
        const size_t n = file_->Dimensions()[static_cast<size_t>(RequireDimension(dimension))].size;
        // This is the largest value a LONG holds, 2147483647. A dimension of 3000000000 entries
        // would otherwise come out as a negative size.
        if (n > 0x7FFFFFFF)
            throw NcError(E_FAIL, "dimension \"" + TextEncoding::Utf16ToUtf8(dimension) + "\" is too long");
        *size = static_cast<LONG>(n);
        return S_OK;
    });
}

// An unknown variable is an error here, unlike in GetCoordinateDimensions, which gives an empty
// list.
HRESULT NetCDFWorkspace::GetVariableDimensions(BSTR variable, IStringArray** names) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    return NetCDFBoundary::Run([&] {
        const auto& var = file_->Variables()[static_cast<size_t>(RequireVariable(variable))];
        return Hand(StringArray::FromUtf8(DimensionNames(*file_, var.dims)), names);
    });
}

// An empty variable name asks for an attribute of the file itself. The unnamed LONG parameter has
// no effect on the result.
HRESULT NetCDFWorkspace::GetAttribute(BSTR variable, BSTR name, LONG, VARIANT* value) {
    if (value == nullptr) return E_POINTER;
    VariantInit(value);
    return NetCDFBoundary::Run([&] {
        int varid = NC_GLOBAL;
        if (!BString(variable).IsEmpty()) {
            const int v = file_->FindVariable(TextEncoding::Utf16ToUtf8(variable));
            if (v < 0) return S_FALSE;  // absent, as an attribute of no variable
            // The attribute call takes the NetCDF id, so the position found above has to be
            // translated first.
            varid = file_->Variables()[static_cast<size_t>(v)].id;
        }
        return file_->AttributeAsVariant(varid, TextEncoding::Utf16ToUtf8(name).c_str(), value);
    });
}

// The type is preset to a plain index, which is also what the caller finds there after a failure.
HRESULT NetCDFWorkspace::GetDimensionType(BSTR dimension, LONG* type) {
    if (type == nullptr) return E_POINTER;
    *type = NetCDFDimensionIndex;
    return NetCDFBoundary::Run([&] {
        *type = file_->Coordinates(RequireDimension(dimension)).TypeCode();
        return S_OK;
    });
}

// A dimension without a coordinate variable gives S_FALSE and a null name. An unknown dimension is
// an error instead.
HRESULT NetCDFWorkspace::GetCoordinateVariable(BSTR dimension, BSTR* variable) {
    if (variable == nullptr) return E_POINTER;
    *variable = nullptr;
    return NetCDFBoundary::Run([&] {
        const int coord = file_->CoordinateVariable(RequireDimension(dimension));
        if (coord < 0) return S_FALSE;
        return BString::FromUtf8(file_->Variables()[static_cast<size_t>(coord)].name).CopyTo(variable);
    });
}

// A value that matches no entry gives S_FALSE and leaves -1 in the index. Index 0 is a real match,
// so callers must not test for zero.
HRESULT NetCDFWorkspace::GetDimensionIndex(BSTR dimension, VARIANT value, LONG* index) {
    if (index == nullptr) return E_POINTER;
    *index = -1;
    return NetCDFBoundary::Run([&] {
        const auto found = file_->Coordinates(RequireDimension(dimension)).Match(value);
        if (!found) return S_FALSE;
        *index = static_cast<LONG>(*found);
        return S_OK;
    });
}

// The reverse of GetDimensionIndex: gives the value at a position, in a variant whose type follows
// the kind of the dimension. Dimensions without coordinate values return the index itself.
HRESULT NetCDFWorkspace::GetDimensionValue(BSTR dimension, LONG index, VARIANT* value) {
    if (value == nullptr) return E_POINTER;
    VariantInit(value);
    return NetCDFBoundary::Run([&] {
        const DimensionValues& values = file_->Coordinates(RequireDimension(dimension));
        // The sign is tested before the conversion to size_t. The last valid index is the size
        // less one, so a dimension of size 0 has none.
        if (index < 0 || static_cast<size_t>(index) >= values.Size())
            throw NcError::InvalidArgument("index " + std::to_string(index) + " is outside dimension \"" +
                                           TextEncoding::Utf16ToUtf8(dimension) + "\" of size " +
                                           std::to_string(values.Size()));
        const size_t i = static_cast<size_t>(index);
        switch (values.GetKind()) {
            case DimensionValues::Kind::Index:
                value->vt = VT_I4;
                value->lVal = index;
                return S_OK;
            case DimensionValues::Kind::Text:
                // The string is stored before the type is set, so a throw while making it leaves
                // an empty variant.
                value->bstrVal = BString::FromUtf8(values.Format(i)).Detach();
                value->vt = VT_BSTR;
                return S_OK;
            case DimensionValues::Kind::Time:
                // A time may therefore arrive as VT_DATE or, through the break below, as VT_R8.
                // Callers have to look at vt for each value.
                if (auto date = values.AutomationDate(i)) {
                    value->vt = VT_DATE;
                    value->date = *date;
                    return S_OK;
                }
                break;  // a calendar date without an automation date: its raw number
            case DimensionValues::Kind::Number:
                break;
        }
        value->vt = VT_R8;
        value->dblVal = *values.Number(i);
        return S_OK;
    });
}

// Valid means that the file has at least one variable.
HRESULT NetCDFWorkspace::IsValid(VARIANT_BOOL* valid) {
    if (valid == nullptr) return E_POINTER;
    *valid = file_->Variables().empty() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

// An unknown variable gives an empty list and S_OK, so a caller cannot tell it from a variable
// without coordinate dimensions.
HRESULT NetCDFWorkspace::GetCoordinateDimensions(BSTR variable, IStringArray** names) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    return NetCDFBoundary::Run([&] {
        const int v = file_->FindVariable(TextEncoding::Utf16ToUtf8(variable));
        std::vector<std::string> list;
        if (v >= 0)
            list = DimensionNames(
                *file_, GridAxes::CoordinateDimensions(*file_, file_->Variables()[static_cast<size_t>(v)]));
        return Hand(StringArray::FromUtf8(list), names);
    });
}

// Proposes x and y for a variable. The kind decides what the names mean: for kPointCoordinates
// they are names of coordinate variables, otherwise names of dimensions. S_FALSE with both names
// null means that no pair was found.
HRESULT NetCDFWorkspace::GetDefaultXYDimensions(BSTR variable, IStringArray* dimensions, LONG kind, BSTR* x,
                                                BSTR* y) {
    if (x == nullptr || y == nullptr) return E_POINTER;
    *x = *y = nullptr;
    return NetCDFBoundary::Run([&] {
        // For points the list of dimensions is not looked at; the variable alone decides.
        if (kind == kPointCoordinates) {
            const int v = file_->FindVariable(TextEncoding::Utf16ToUtf8(variable));
            if (v < 0) return S_FALSE;
            const auto found =
                PointCoordinates::DefaultXY(*file_, file_->Variables()[static_cast<size_t>(v)]);
            if (!found) return S_FALSE;
            const auto& vars = file_->Variables();
            if (HRESULT hr = BString::FromUtf8(vars[static_cast<size_t>(found->first)].name).CopyTo(x);
                FAILED(hr))
                return hr;
            return BString::FromUtf8(vars[static_cast<size_t>(found->second)].name).CopyTo(y);
        }
        std::vector<int> candidates;
        // A list that is given takes precedence over the variable, even when it is empty. Names in
        // it that the file does not have are dropped silently. Without a list the variable's own
        // dimensions are the candidates.
        if (dimensions != nullptr) {
            for (const std::string& name : StringArray::ToUtf8(dimensions))
                if (int d = file_->FindDimension(name); d >= 0) candidates.push_back(d);
        } else if (int v = file_->FindVariable(TextEncoding::Utf16ToUtf8(variable)); v >= 0) {
            candidates = file_->Variables()[static_cast<size_t>(v)].dims;
        }
        // DefaultXY reports positions in Dimensions() through these two. They are used only after
        // it has returned true, so the -1 never becomes an index.
        int xd = -1, yd = -1;
        if (!GridAxes::DefaultXY(*file_, candidates, &xd, &yd)) return S_FALSE;
        if (HRESULT hr = BString::FromUtf8(file_->Dimensions()[static_cast<size_t>(xd)].name).CopyTo(x);
            FAILED(hr))
            return hr;
        return BString::FromUtf8(file_->Dimensions()[static_cast<size_t>(yd)].name).CopyTo(y);
    });
}

// Gives the names of the coordinate variables of two dimensions. Both must exist: if either
// dimension is unknown or has no coordinate variable, the result is S_FALSE and both names stay
// null.
HRESULT NetCDFWorkspace::GetXYCoordinateNames(BSTR x, BSTR y, BSTR* xName, BSTR* yName) {
    if (xName == nullptr || yName == nullptr) return E_POINTER;
    *xName = *yName = nullptr;
    return NetCDFBoundary::Run([&] {
        const int xd = file_->FindDimension(TextEncoding::Utf16ToUtf8(x)),
                  yd = file_->FindDimension(TextEncoding::Utf16ToUtf8(y));
        const int xc = xd >= 0 ? file_->CoordinateVariable(xd) : -1;
        const int yc = yd >= 0 ? file_->CoordinateVariable(yd) : -1;
        if (xc < 0 || yc < 0) return S_FALSE;
        if (HRESULT hr = BString::FromUtf8(file_->Variables()[static_cast<size_t>(xc)].name).CopyTo(xName);
            FAILED(hr))
            return hr;
        return BString::FromUtf8(file_->Variables()[static_cast<size_t>(yc)].name).CopyTo(yName);
    });
}

// Picks from names those variables whose rows run over the same dimensions as the given one. The
// given variable is not left out if it is listed itself, and an unknown variable gives an empty
// list.
HRESULT NetCDFWorkspace::GetCompatibleVariables(IStringArray* names, BSTR variable,
                                                IStringArray** compatible) {
    if (compatible == nullptr) return E_POINTER;
    *compatible = nullptr;
    return NetCDFBoundary::Run([&] {
        std::vector<std::string> list;
        const int v = file_->FindVariable(TextEncoding::Utf16ToUtf8(variable));
        if (v >= 0) {
            // The same dimensions of this file, not merely names alike: two of its dimensions may differ
            // only in case. The characters of a text are no dimension of its rows.
            const auto rowsOf = [](const NcFile::Variable& var) {
                // A copy, because the last dimension of a character variable is removed from it. A
                // text over (station, strlen) is then compared as (station) and fits a number over
                // (station).
                std::vector<int> dims = var.dims;
                if (var.type == NC_CHAR && !dims.empty()) dims.pop_back();
                return dims;
            };
            const auto wanted = rowsOf(file_->Variables()[static_cast<size_t>(v)]);
            for (const std::string& name : StringArray::ToUtf8(names)) {
                const int other = file_->FindVariable(name);
                // The comparison includes the order: (time, lat) does not match (lat, time).
                // Listed names that the file does not have are skipped, and matches are returned
                // in the file's own spelling.
                if (other >= 0 && rowsOf(file_->Variables()[static_cast<size_t>(other)]) == wanted)
                    list.push_back(file_->Variables()[static_cast<size_t>(other)].name);
            }
        }
        return Hand(StringArray::FromUtf8(list), compatible);
    });
}

// Makes a new object for the dimension on each call, and the object shares the file. An unknown
// name gives S_FALSE and null instead of an error.
HRESULT NetCDFWorkspace::GetDimension(BSTR dimension, IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return NetCDFBoundary::Run([&] {
        const int d = file_->FindDimension(TextEncoding::Utf16ToUtf8(dimension));
        if (d < 0) return S_FALSE;
        *object = static_cast<INetCDFDimension*>(NetCDFDimension::Create(file_, d));
        return S_OK;
    });
}

HRESULT NetCDFWorkspace::SetTrackCancel(ITrackCancel* trackCancel) {
    trackCancel_ = ComPtr<ITrackCancel>(trackCancel);
    return S_OK;
}

HRESULT NetCDFWorkspace::SetMessages(IGPMessages* messages) {
    messages_ = ComPtr<IGPMessages>(messages);
    return S_OK;
}

// Gives back what SetMessages stored last.
HRESULT NetCDFWorkspace::GetMessages(IGPMessages** messages) {
    if (messages == nullptr) return E_POINTER;
    return messages_.CopyTo(messages);
}

// Accepts 0 to 9. A level outside that range is refused, and the one set before stays in force.
HRESULT NetCDFWorkspace::SetCompressionLevel(LONG level) {
    if (level < 0 || level > 9) return E_INVALIDARG;
    compressionLevel_ = level;
    return S_OK;
}

// Writing is done by the exporter of a newly created file, not by a workspace opened read-only.
HRESULT NetCDFWorkspace::ExportFeatureClass(IUnknown*, IStringArray*, IStringArray*, IStringArray*,
                                            IStringArray*, IStringArray*, IStringArray*) {
    return E_NOTIMPL;
}
HRESULT NetCDFWorkspace::ExportTable(IUnknown*, IStringArray*, IStringArray*, IStringArray*, IStringArray*) {
    return E_NOTIMPL;
}
HRESULT NetCDFWorkspace::ExportRaster(IDataset*, BSTR, BSTR, BSTR, BSTR, BSTR) {
    return E_NOTIMPL;
}
HRESULT NetCDFWorkspace::ExportRasterCatalog(IUnknown*, BSTR, BSTR, BSTR, BSTR, BSTR, IStringArray*,
                                             IStringArray*) {
    return E_NOTIMPL;
}

HRESULT NetCDFWorkspace::GetPathName(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    return NetCDFBoundary::Run([&] { return BString::FromUtf8(file_->Path()).CopyTo(path); });
}

HRESULT NetCDFWorkspace::GetConnectionProperties(VARIANT* properties) {
    if (properties == nullptr) return E_POINTER;
    VariantInit(properties);
    properties->bstrVal = BString::FromUtf8(file_->Path()).Detach();
    properties->vt = VT_BSTR;
    return S_OK;
}

// Chooses the kind of dataset by the interfaces the definition offers. Raster settings come first,
// so a definition that also has feature or table settings still makes a raster. One with none of
// the three goes to the raster branch as well, where Make has to judge it.
HRESULT NetCDFWorkspace::CreateDataset(BSTR name, IUnknown* definition, IDataset** dataset) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    if (definition == nullptr) return E_INVALIDARG;
    if (!ComPtr<INetCDFRasterSettings>::QueryFrom(definition) &&
        (ComPtr<INetCDFFeatureSettings>::QueryFrom(definition) ||
         ComPtr<INetCDFTableSettings>::QueryFrom(definition)))
        return NetCDFBoundary::Run([&] {
            // The cast names one of the base interfaces, since the conversion of this to IUnknown
            // would otherwise be ambiguous. The output is written only after Make has succeeded,
            // so a throw leaves it null.
            auto table = NetCDFTableDataset::Make(file_, static_cast<INetCDFWorkspace*>(this),
                                                  TextEncoding::Utf16ToUtf8(name), definition);
            *dataset = static_cast<IDataset*>(table.Detach());
            return S_OK;
        });
    return NetCDFBoundary::Run([&] {
        auto raster = NetCDFRasterDataset::Make(file_, static_cast<INetCDFWorkspace*>(this),
                                                TextEncoding::Utf16ToUtf8(name), definition);
        *dataset = static_cast<IDataset*>(raster.Detach());
        return S_OK;
    });
}

// The names a workspace is shown by leave a URL's credentials out; only GetPathName keeps them, for a later
// open.
HRESULT NetCDFWorkspace::GetName(BSTR* name) {
    return GetCatalogPath(name);
}

// The workspace is its own name object. AddRef counts the reference given to the caller, who must
// release it.
HRESULT NetCDFWorkspace::GetNameObject(IName** name) {
    if (name == nullptr) return E_POINTER;
    *name = static_cast<IName*>(this);
    AddRef();
    return S_OK;
}

// Returns this object through its INetCDFWorkspace base, the same pointer that CreateDataset gives
// to its datasets. The reference added here belongs to the caller.
HRESULT NetCDFWorkspace::GetWorkspace(IUnknown** workspace) {
    if (workspace == nullptr) return E_POINTER;
    *workspace = static_cast<INetCDFWorkspace*>(this);
    AddRef();
    return S_OK;
}

HRESULT NetCDFWorkspace::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    *category = GPDatasetWorkspace;
    return S_OK;
}

HRESULT NetCDFWorkspace::GetCatalogPath(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    return NetCDFBoundary::Run([&] { return BString::FromUtf8(file_->Shown()).CopyTo(path); });
}

// The file behind a workspace is already open, so opening its name gives back the same object with
// one more reference. Nothing is opened a second time.
HRESULT NetCDFWorkspace::Open(IUnknown** object) {
    return GetWorkspace(object);
}

// The name string is the catalog path, so it shows the file in the same form as GetName does.
HRESULT NetCDFWorkspace::GetNameString(BSTR* text) {
    return GetCatalogPath(text);
}
