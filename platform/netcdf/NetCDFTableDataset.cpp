/*
 * Turns a layer or view definition into a table over an open file and answers questions about it
 * from memory. Make does the work in one pass: RequestOf reads the definition's settings,
 * PointTableLayout checks them against the file, and the coordinate system text is derived from
 * the result. After that the dataset's fields are not changed, and whether the layout has a shape
 * decides if it presents itself as a feature class or a plain table. Rows are reached through
 * OpenCursor, whose cursors share the file and the layout with the dataset.
 */
#include "platform/netcdf/NetCDFTableDataset.h"

#include "platform/netcdf/DefinitionPositions.h"
#include "platform/netcdf/GridAxes.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/NetCDFTableCursor.h"
#include "platform/netcdf/SpatialReferenceText.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/BString.h"

namespace {

constexpr const char* kShapeField = "Shape";

// Reads one text setting through a pointer to the getter, so the callers differ only in the method
// they name. A failed getter becomes an NcError, which stops Make before a dataset exists.
template <class I>
std::string Setting(I* settings, HRESULT (I::*get)(BSTR*)) {
    BString text;
    if (FAILED((settings->*get)(&text))) throw NcError(E_FAIL, "cannot read the layer definition");
    return text.Utf8();
}

// The same for a list setting. The ComPtr releases the list on both the normal and the throwing
// path.
template <class I>
std::vector<std::string> ListSetting(I* settings, HRESULT (I::*get)(IStringArray**)) {
    ComPtr<IStringArray> list;
    if (FAILED((settings->*get)(list.Put()))) throw NcError(E_FAIL, "cannot read the layer definition");
    return StringArray::ToUtf8(list.Get());
}

// Copies the definition's settings into a request. Feature settings are tried first, so a
// definition offering both interfaces becomes a feature class. Later changes to the definition do
// not reach the request.
PointTableLayout::Request RequestOf(IUnknown* definition) {
    PointTableLayout::Request request;
    if (auto features = ComPtr<INetCDFFeatureSettings>::QueryFrom(definition)) {
        request.variables = ListSetting(features.Get(), &INetCDFFeatureSettings::GetVariables);
        request.rowDimensions = ListSetting(features.Get(), &INetCDFFeatureSettings::GetRowDimensions);
        request.x = Setting(features.Get(), &INetCDFFeatureSettings::GetXVariable);
        request.y = Setting(features.Get(), &INetCDFFeatureSettings::GetYVariable);
        request.z = Setting(features.Get(), &INetCDFFeatureSettings::GetZVariable);
        request.m = Setting(features.Get(), &INetCDFFeatureSettings::GetMVariable);
        // Without both x and y no point can be placed. Empty z and m names pass here.
        if (request.x.empty() || request.y.empty())
            throw NcError::InvalidArgument("a feature class needs an x and a y variable");
    } else if (auto table = ComPtr<INetCDFTableSettings>::QueryFrom(definition)) {
        request.variables = ListSetting(table.Get(), &INetCDFTableSettings::GetVariables);
        request.rowDimensions = ListSetting(table.Get(), &INetCDFTableSettings::GetRowDimensions);
    } else {
        throw NcError::InvalidArgument("the definition is no NetCDF feature layer or table view definition");
    }
    // The three lists run in parallel: entry i of each describes the same dimension, so they must
    // stay equally long.
    const DefinitionPositions fixed = DefinitionPositions::Of(definition);
    for (size_t i = 0; i < fixed.names.size(); ++i)
        request.fixed.push_back({fixed.names[i], fixed.indexes[i], fixed.values[i]});
    return request;
}

// The points' coordinate system, that of the first chosen variable with the x and y variables.
std::string SpatialReferenceOf(const NcFile& file, const PointTableLayout& layout) {
    if (!layout.HasShape()) return {};
    // Two lookups are needed: a source is a position in the layout's Sources, and its var is in
    // turn a position in the file's Variables.
    auto variableOf = [&](int source) -> const NcFile::Variable& {
        return file.Variables()[static_cast<size_t>(layout.Sources()[static_cast<size_t>(source)].var)];
    };
    // Fields of Coordinate origin are passed over, and the first < 0 test keeps the earliest
    // Variable field instead of the last.
    int first = -1;
    for (const PointTableLayout::Field& field : layout.Fields())
        if (first < 0 && field.origin == PointTableLayout::FieldOrigin::Variable) first = field.source;
    return SpatialReferenceText::ForPoints(file, variableOf(first), variableOf(layout.XSource()),
                                           variableOf(layout.YSource()));
}

}  // namespace

// Throws when the definition does not fit, so callers run it inside NetCDFBoundary::Run. The
// ComPtr owns the new object from the start and releases it if a later step throws.
ComPtr<NetCDFTableDataset> NetCDFTableDataset::Make(std::shared_ptr<NcFile> file, IUnknown* workspace,
                                                    std::string name, IUnknown* definition) {
    const PointTableLayout::Request request = RequestOf(definition);
    auto ds = ComPtr<NetCDFTableDataset>::Attach(new NetCDFTableDataset());
    ds->layout_ = std::make_shared<const PointTableLayout>(PointTableLayout::Make(*file, request));
    // The layout has to be made before this move, which leaves the parameter file empty. From here
    // on the file is reached through ds->file_.
    ds->file_ = std::move(file);
    ds->workspace_ = ComPtr<IUnknown>(workspace);
    // The definition itself serves as the name object. If it does not offer IName, the pointer
    // stays null.
    ds->nameObject_ = ComPtr<IName>::QueryFrom(definition);
    ds->name_ = std::move(name);
    ds->wkt_ = SpatialReferenceOf(*ds->file_, *ds->layout_);
    return ds;
}

HRESULT NetCDFTableDataset::GetFieldCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(layout_->Fields().size());
    return S_OK;
}

// The name is cleared before the index is checked, so a refused index leaves a null string to the
// caller. The type is written only for a valid index.
HRESULT NetCDFTableDataset::GetField(LONG index, BSTR* name, LONG* type) {
    if (name == nullptr || type == nullptr) return E_POINTER;
    *name = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= layout_->Fields().size())
        return NetCDFBoundary::Fail(E_INVALIDARG, "field " + std::to_string(index) + " is outside the table");
    const PointTableLayout::Field& field = layout_->Fields()[static_cast<size_t>(index)];
    *type = field.type;
    return BString::FromUtf8(field.name).CopyTo(name);
}

// An unmatched name is an answer, not an error: the index stays -1 and the result is S_FALSE,
// which SUCCEEDED accepts. Callers must test the index or S_OK.
HRESULT NetCDFTableDataset::FindField(BSTR name, LONG* index) {
    if (index == nullptr) return E_POINTER;
    *index = -1;
    return NetCDFBoundary::Run([&] {
        const NameLookup::Match match =
            NameLookup::FindIn(layout_->Fields(), BString(name).Utf8(),
                               [](const PointTableLayout::Field& f) -> const std::string& { return f.name; });
        *index = match.Found() ? match.index : -1;
        return match.Found() ? S_OK : S_FALSE;
    });
}

HRESULT NetCDFTableDataset::GetRowCount(long long* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<long long>(layout_->RowCount());
    return S_OK;
}

// Gives each caller a new cursor with its own position, starting at the first row. The cursor
// shares ownership of the file and the layout, so it can outlive this dataset.
HRESULT NetCDFTableDataset::OpenCursor(LONG blockRows, ITrackCancel* trackCancel, ICursor** cursor) {
    if (cursor == nullptr) return E_POINTER;
    *cursor = nullptr;
    if (blockRows < 0) return NetCDFBoundary::Fail(E_INVALIDARG, "a block of rows cannot be negative");
    return NetCDFBoundary::Run([&] {
        // 0 asks for the default of 8192 rows. Negative sizes were refused above, as the
        // conversion to size_t would turn them into huge ones.
        const size_t rows = static_cast<size_t>(blockRows == 0 ? kDefaultBlockRows : blockRows);
        *cursor = new NetCDFTableCursor(file_, layout_, rows, trackCancel);
        return S_OK;
    });
}

HRESULT NetCDFTableDataset::GetFeatureType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    *type = layout_->HasShape() ? FeatureKindSimple : FeatureKindNone;
    return S_OK;
}

HRESULT NetCDFTableDataset::GetShapeFieldName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    return BString::FromUtf8(layout_->HasShape() ? kShapeField : "").CopyTo(name);
}

HRESULT NetCDFTableDataset::GetShapeType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    *type = layout_->HasShape() ? ShapeKindPoint : ShapeKindNull;
    return S_OK;
}

// The text was worked out once in Make, so asking for it does not touch the file.
HRESULT NetCDFTableDataset::GetSpatialReference(BSTR* wkt) {
    if (wkt == nullptr) return E_POINTER;
    return BString::FromUtf8(wkt_).CopyTo(wkt);
}

// A negative source marks a coordinate the layout does not have, the same convention that the
// cursor's GetPoint follows.
HRESULT NetCDFTableDataset::GetZM(VARIANT_BOOL* hasZ, VARIANT_BOOL* hasM) {
    if (hasZ == nullptr || hasM == nullptr) return E_POINTER;
    *hasZ = layout_->ZSource() >= 0 ? VARIANT_TRUE : VARIANT_FALSE;
    *hasM = layout_->MSource() >= 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT NetCDFTableDataset::GetName(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    return BString::FromUtf8(name_).CopyTo(name);
}

// Hands out the definition the dataset was made from, as queried in Make.
HRESULT NetCDFTableDataset::GetNameObject(IName** name) {
    if (name == nullptr) return E_POINTER;
    return nameObject_.CopyTo(name);
}

HRESULT NetCDFTableDataset::GetWorkspace(IUnknown** workspace) {
    if (workspace == nullptr) return E_POINTER;
    return workspace_.CopyTo(workspace);
}

HRESULT NetCDFTableDataset::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    *category = layout_->HasShape() ? GPDatasetFeatureClass : GPDatasetTable;
    return S_OK;
}

HRESULT NetCDFTableDataset::GetCatalogPath(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    return BString::FromUtf8(file_->Path() + "/" + name_).CopyTo(path);
}
