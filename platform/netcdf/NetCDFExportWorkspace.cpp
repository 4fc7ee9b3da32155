/*
 * Collects the settings of an export and then writes a new NetCDF file at path_. The path has to
 * be set through SetConnectionProperties before an export; cancel tracking, messages and
 * compression level are optional. Each export method converts its arguments inside Export, which
 * turns exceptions into result codes and reports the failure, and then hands over to RasterExport
 * or TableExport. The queries about existing content answer E_NOTIMPL.
 */
#include "platform/netcdf/NetCDFExportWorkspace.h"

#include "platform/features/ExportInputDataset.h"
#include "platform/gp/GPMessageNumbers.h"
#include "platform/gp/GPMessageService.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/RasterExport.h"
#include "platform/netcdf/StringArray.h"
#include "platform/netcdf/TableExport.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/UTF8Util.h"

namespace {
// Constructed during static initialization, which ties the class id to the function that creates
// this workspace.
HostClassRegistration registration(CLSID_NetCDFWorkspaceObject, &CreateHostObject<NetCDFExportWorkspace>);

// A null BSTR counts as an empty text, which is the usual COM convention.
std::string Text(BSTR text) {
    return text != nullptr ? BString(text).Utf8() : std::string();
}

// Columns from parallel name and units lists, with the fields recorded on the input for the role.
std::vector<ExportColumn> Columns(IUnknown* input, LONG role, IStringArray* names, IStringArray* units) {
    // The three lists belong together by position. Without recorded fields, the name in the file
    // is also taken as the name of the source field. Field "TEMP_C", name "temperature" and unit
    // "K" give the column {"TEMP_C", "temperature", "K"}; without the field, the first part is
    // "temperature" too.
    const std::vector<std::string> nameList = StringArray::ToUtf8(names);
    const std::vector<std::string> unitList = StringArray::ToUtf8(units);
    const std::vector<std::string> fields = ExportInputDataset::SourceFields(input, role);
    if (unitList.size() != nameList.size())
        throw NcError(E_INVALIDARG, "the lists of names and units differ in length");
    if (!fields.empty() && fields.size() != nameList.size())
        throw NcError(E_INVALIDARG, "the fields recorded do not match the list of names");
    std::vector<ExportColumn> columns;
    for (std::size_t i = 0; i < nameList.size(); ++i)
        columns.push_back({fields.empty() ? nameList[i] : fields[i], nameList[i], unitList[i]});
    return columns;
}

}  // namespace

// The shared frame of the export methods. The body returns nothing and reports failure by
// throwing; reaching its end means S_OK.
template <class Body>
HRESULT NetCDFExportWorkspace::Export(Body&& body) {
    // This check comes before the boundary and the message step, so a missing path sets the last
    // error but adds no message.
    if (path_.empty()) return NetCDFBoundary::Fail(E_UNEXPECTED, "the workspace has no file to write");
    const HRESULT hr = NetCDFBoundary::Run([&] {
        body();
        return S_OK;
    });
    // A cancelled export has its message already.
    if (FAILED(hr) && hr != E_ABORT && messages_) {
        // Run has just stored the text of this failure on the same thread, so LastNetCDFError
        // belongs to it.
        const std::u16string text = UTF8Util::ToUtf16(LastNetCDFError());
        GPMessageService::Add(GPMessageError, GPMsgErrorWithText, text.c_str(), nullptr, messages_.Get());
    }
    return hr;
}

// Takes the path itself as a text VARIANT, not a property set. An empty path is refused, and it
// also replaces an earlier one, so exports then fail until a path is given.
HRESULT NetCDFExportWorkspace::SetConnectionProperties(VARIANT properties) {
    if (properties.vt != VT_BSTR || properties.bstrVal == nullptr) return E_INVALIDARG;
    path_ = Text(properties.bstrVal);
    return path_.empty() ? E_INVALIDARG : S_OK;
}

HRESULT NetCDFExportWorkspace::SetWorkspaceFactory(IUnknown* factory) {
    factory_ = ComPtr<IUnknown>(factory);
    return S_OK;
}

// The BSTR passes to the caller, who frees it. Before a path is set, the text is empty.
HRESULT NetCDFExportWorkspace::GetPathName(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = BString::FromUtf8(path_).Detach();
    return S_OK;
}

HRESULT NetCDFExportWorkspace::GetConnectionProperties(VARIANT* properties) {
    if (properties == nullptr) return E_POINTER;
    // Initializes without releasing, so a VARIANT that still holds a value must be cleared by the
    // caller beforehand.
    VariantInit(properties);
    properties->bstrVal = BString::FromUtf8(path_).Detach();
    properties->vt = VT_BSTR;
    return S_OK;
}

// The file is not written yet: there is nothing in it to ask about.
HRESULT NetCDFExportWorkspace::IsValid(VARIANT_BOOL* valid) {
    if (valid == nullptr) return E_POINTER;
    *valid = VARIANT_FALSE;
    return S_OK;
}
// Like the queries that follow, it sets the results it would return to null, so a caller that
// frees them after a failure finds no stray pointer. Each pointer is tested first, as callers may
// leave one out.
HRESULT NetCDFExportWorkspace::GetCoordinateDimensions(BSTR, IStringArray** names) {
    if (names) *names = nullptr;
    return E_NOTIMPL;
}
HRESULT NetCDFExportWorkspace::GetDefaultXYDimensions(BSTR, IStringArray*, LONG, BSTR* x, BSTR* y) {
    if (x) *x = nullptr;
    if (y) *y = nullptr;
    return E_NOTIMPL;
}
HRESULT NetCDFExportWorkspace::GetXYCoordinateNames(BSTR, BSTR, BSTR* xName, BSTR* yName) {
    if (xName) *xName = nullptr;
    if (yName) *yName = nullptr;
    return E_NOTIMPL;
}
HRESULT NetCDFExportWorkspace::GetCompatibleVariables(IStringArray*, BSTR, IStringArray** compatible) {
    if (compatible) *compatible = nullptr;
    return E_NOTIMPL;
}
HRESULT NetCDFExportWorkspace::GetDimension(BSTR, IUnknown** object) {
    if (object) *object = nullptr;
    return E_NOTIMPL;
}

// Null is accepted and removes the tracker; the exports then pass null on.
HRESULT NetCDFExportWorkspace::SetTrackCancel(ITrackCancel* trackCancel) {
    trackCancel_ = ComPtr<ITrackCancel>(trackCancel);
    return S_OK;
}

// With null, failures are no longer added as messages but can still be read through
// LastNetCDFError.
HRESULT NetCDFExportWorkspace::SetMessages(IGPMessages* messages) {
    messages_ = ComPtr<IGPMessages>(messages);
    return S_OK;
}

HRESULT NetCDFExportWorkspace::GetMessages(IGPMessages** messages) {
    if (messages == nullptr) return E_POINTER;
    return messages_.CopyTo(messages);
}

// Accepts the deflate range of 0 (none) to 9 (strongest). A level outside it leaves the current
// one in place. The raster exports pass the level on; the table and feature class exports do not
// use it.
HRESULT NetCDFExportWorkspace::SetCompressionLevel(LONG level) {
    if (level < 0 || level > 9) return E_INVALIDARG;
    compressionLevel_ = level;
    return S_OK;
}

HRESULT NetCDFExportWorkspace::ExportRaster(IDataset* raster, BSTR variable, BSTR units, BSTR x, BSTR y,
                                            BSTR band) {
    // The lambda captures by reference, which works because Export runs it before returning.
    return Export([&] {
        const features::RasterInput* input = ExportInputDataset::RasterOf(raster);
        if (input == nullptr) throw NcError(E_INVALIDARG, "no raster was given to export");
        // Names left out by the caller arrive as empty texts.
        const RasterExportNames names{Text(variable), Text(units), Text(x), Text(y), Text(band)};
        RasterExport::Write(*input, names, compressionLevel_, trackCancel_.Get(), messages_.Get(), path_);
    });
}

HRESULT NetCDFExportWorkspace::ExportRasterCatalog(IUnknown* catalog, BSTR variable, BSTR units, BSTR x,
                                                   BSTR y, BSTR band, IStringArray* dimensions,
                                                   IStringArray* dimensionUnits) {
    return Export([&] {
        const features::RasterCatalogInput* input = ExportInputDataset::CatalogOf(catalog);
        if (input == nullptr) throw NcError(E_INVALIDARG, "no raster catalog was given to export");
        const RasterExportNames names{Text(variable), Text(units), Text(x), Text(y), Text(band)};
        // Columns runs while the arguments are prepared, so lists that do not match stop the
        // export before WriteCatalog is entered.
        RasterExport::WriteCatalog(*input, names,
                                   Columns(catalog, ExportFieldDimension, dimensions, dimensionUnits),
                                   compressionLevel_, trackCancel_.Get(), messages_.Get(), path_);
    });
}

HRESULT NetCDFExportWorkspace::ExportFeatureClass(IUnknown* featureClass, IStringArray* variables,
                                                  IStringArray* variableUnits, IStringArray* coordinates,
                                                  IStringArray* coordinateUnits, IStringArray* dimensions,
                                                  IStringArray* dimensionUnits) {
    return Export([&] {
        features::TableInput* input = ExportInputDataset::TableOf(featureClass);
        // A plain table also has a TableInput, so the geometry test is what tells a feature class
        // from it.
        if (input == nullptr || !input->HasGeometry())
            throw NcError(E_INVALIDARG, "no feature class was given to export");
        TableExportRequest request;
        request.variables = Columns(featureClass, ExportFieldVariable, variables, variableUnits);
        request.dimensions = Columns(featureClass, ExportFieldDimension, dimensions, dimensionUnits);
        const std::vector<std::string> names = StringArray::ToUtf8(coordinates);
        const std::vector<std::string> units = StringArray::ToUtf8(coordinateUnits);
        // The four places are fixed as x, y, z, m. An unused coordinate still needs its entry, or
        // the following ones would move to the wrong place.
        if (names.size() != 4 || units.size() != 4)
            throw NcError(E_INVALIDARG, "the coordinates need four names and four units (x, y, z, m)");
        // Marks the rows as points, which sets this request apart from the one ExportTable builds.
        request.points = true;
        // The field part stays empty, as no source field is named for a coordinate; only the name
        // and unit in the file are given.
        for (std::size_t i = 0; i < 4; ++i) request.coordinates[i] = {{}, names[i], units[i]};
        TableExport::Write(*input, request, trackCancel_.Get(), messages_.Get(), path_);
    });
}

// Leaves points and coordinates of the request at their defaults. HasGeometry is not asked, so an
// input with geometry is accepted and goes out as a plain table.
HRESULT NetCDFExportWorkspace::ExportTable(IUnknown* table, IStringArray* variables,
                                           IStringArray* variableUnits, IStringArray* dimensions,
                                           IStringArray* dimensionUnits) {
    return Export([&] {
        features::TableInput* input = ExportInputDataset::TableOf(table);
        if (input == nullptr) throw NcError(E_INVALIDARG, "no table was given to export");
        TableExportRequest request;
        request.variables = Columns(table, ExportFieldVariable, variables, variableUnits);
        request.dimensions = Columns(table, ExportFieldDimension, dimensions, dimensionUnits);
        TableExport::Write(*input, request, trackCancel_.Get(), messages_.Get(), path_);
    });
}
