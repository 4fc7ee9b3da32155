/*
 * Swaps the classes registered under the two NetCDF workspace ids while a RecordingExporter object
 * lives, and gathers what a caller passes them in one static RecordedCalls. The factory notes the
 * folder and name of a requested file and hands back a RecordingName; the workspace notes cancel
 * tracking, messages, compression and exports. Both write through RecordingExporter::Calls(), so
 * the entries in calls keep the order of the calls across both objects. Constructing a
 * RecordingExporter clears the record, so results must be read before the next one is made.
 */
#include "tests/export_tools/RecordingExporter.h"

#include "platform/com/ComObject.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/netcdf/NetCDFExportWorkspace.h"
#include "platform/netcdf/NetCDFWorkspaceFactory.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace export_test {
namespace {

// A null BSTR is recorded as an empty text, so the record does not tell the two apart.
std::string Text(BSTR text) {
    return text != nullptr ? BString(text).Utf8() : std::string();
}

// The bar goes before every item but the first: a and b give "a|b", a single item gives itself. An
// empty list and a list of one empty text both give "".
std::string Joined(IStringArray* list) {
    std::string text;
    const std::vector<std::string> items = StringArray::ToUtf8(list);
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "|" : "") + items[i];
    return text;
}

// Answers with the fixed path recorded.nc whatever folder and name were asked for; those are read
// from the record.
class RecordingName final : public ComObject<RecordingName, IWorkspaceName> {
  public:
    HRESULT GetPathName(BSTR* path) override { return BString(u"recorded.nc").CopyTo(path); }
    HRESULT GetConnectionProperties(VARIANT* properties) override {
        VariantInit(properties);
        // Detach hands the string over to the VARIANT, so the caller frees it with VariantClear.
        properties->bstrVal = BString(u"recorded.nc").Detach();
        properties->vt = VT_BSTR;
        return S_OK;
    }
};

class RecordingFactory final : public ComObject<RecordingFactory, INetCDFWorkspaceFactory> {
  public:
    // The result is nulled before the failure is returned, so a caller that releases it regardless
    // finds no stale pointer.
    HRESULT Open(BSTR, LONG, IUnknown** workspace) override {
        *workspace = nullptr;
        return E_NOTIMPL;
    }
    // Nothing is written to disk, and the two LONG arguments are not recorded.
    HRESULT CreateNetCDFFile(BSTR folder, BSTR name, LONG, LONG, IUnknown** workspaceName) override {
        RecordingExporter::Calls().calls.push_back("CreateNetCDFFile");
        RecordingExporter::Calls().folder = Text(folder);
        RecordingExporter::Calls().name = Text(name);
        *workspaceName = static_cast<IWorkspaceName*>(RecordingName::Create());
        return S_OK;
    }
};

// One object serves as setup, name and exporter. Setup calls succeed without keeping anything,
// while questions about dimensions, coordinates and variables return E_NOTIMPL.
class RecordingWorkspace final
    : public ComObject<RecordingWorkspace, IWorkspaceSetup, IWorkspaceName, INetCDFExporter> {
  public:
    HRESULT SetConnectionProperties(VARIANT) override { return S_OK; }
    HRESULT SetWorkspaceFactory(IUnknown*) override { return S_OK; }
    HRESULT GetPathName(BSTR* path) override { return BString(u"recorded.nc").CopyTo(path); }
    // Succeeds with an empty VARIANT, unlike RecordingName, which gives the path.
    HRESULT GetConnectionProperties(VARIANT* properties) override {
        VariantInit(properties);
        return S_OK;
    }
    HRESULT IsValid(VARIANT_BOOL* valid) override {
        *valid = VARIANT_FALSE;
        return S_OK;
    }
    HRESULT GetCoordinateDimensions(BSTR, IStringArray**) override { return E_NOTIMPL; }
    HRESULT GetDefaultXYDimensions(BSTR, IStringArray*, LONG, BSTR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetXYCoordinateNames(BSTR, BSTR, BSTR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetCompatibleVariables(IStringArray*, BSTR, IStringArray**) override { return E_NOTIMPL; }
    HRESULT GetDimension(BSTR, IUnknown**) override { return E_NOTIMPL; }
    HRESULT SetTrackCancel(ITrackCancel*) override { return Record("SetTrackCancel"); }
    HRESULT SetMessages(IGPMessages*) override { return Record("SetMessages"); }
    HRESULT GetMessages(IGPMessages**) override { return E_NOTIMPL; }
    // The level is kept unchecked. A later call overwrites it, and -1 in the record means no call
    // was made.
    HRESULT SetCompressionLevel(LONG level) override {
        RecordingExporter::Calls().compressionLevel = level;
        return Record("SetCompressionLevel");
    }
    HRESULT ExportFeatureClass(IUnknown* input, IStringArray* variables, IStringArray* variableUnits,
                               IStringArray* coordinates, IStringArray* coordinateUnits,
                               IStringArray* dimensions, IStringArray* dimensionUnits) override {
        return Export("ExportFeatureClass", input,
                      {Joined(variables), Joined(variableUnits), Joined(coordinates), Joined(coordinateUnits),
                       Joined(dimensions), Joined(dimensionUnits)});
    }
    // Only four texts here: arguments[2] holds the dimensions, where ExportFeatureClass puts the
    // coordinates.
    HRESULT ExportTable(IUnknown* input, IStringArray* variables, IStringArray* variableUnits,
                        IStringArray* dimensions, IStringArray* dimensionUnits) override {
        return Export("ExportTable", input,
                      {Joined(variables), Joined(variableUnits), Joined(dimensions), Joined(dimensionUnits)});
    }
    HRESULT ExportRaster(IDataset* input, BSTR variable, BSTR units, BSTR x, BSTR y, BSTR band) override {
        return Export("ExportRaster", static_cast<IUnknown*>(input),
                      {Text(variable), Text(units), Text(x), Text(y), Text(band)});
    }
    // The two lists follow the five plain texts, so the dimensions are arguments[5] and their
    // units arguments[6].
    HRESULT ExportRasterCatalog(IUnknown* input, BSTR variable, BSTR units, BSTR x, BSTR y, BSTR band,
                                IStringArray* dimensions, IStringArray* dimensionUnits) override {
        return Export("ExportRasterCatalog", input,
                      {Text(variable), Text(units), Text(x), Text(y), Text(band), Joined(dimensions),
                       Joined(dimensionUnits)});
    }

  private:
    static HRESULT Record(const char* call) {
        RecordingExporter::Calls().calls.push_back(call);
        return S_OK;
    }
    // Overwrites the previous export's input flag and arguments: after two exports, calls names
    // both but arguments holds those of the second.
    static HRESULT Export(const char* call, IUnknown* input, std::vector<std::string> arguments) {
        RecordingExporter::Calls().inputGiven = input != nullptr;
        RecordingExporter::Calls().arguments = std::move(arguments);
        return Record(call);
    }
};

}  // namespace

// The static is built on first use and outlives any RecordingExporter, so the record can still be
// read after the host's classes are back.
RecordedCalls& RecordingExporter::Calls() {
    static RecordedCalls calls;
    return calls;
}

RecordingExporter::RecordingExporter() {
    // A whole new record, so that no call or compression level of an earlier test shows in this
    // one.
    Calls() = RecordedCalls();
    HostClassTable::Register(CLSID_NetCDFWorkspaceFactory, &CreateHostObject<RecordingFactory>);
    HostClassTable::Register(CLSID_NetCDFWorkspaceObject, &CreateHostObject<RecordingWorkspace>);
}

// Registers the host's own classes rather than whatever was there before, so these objects do not
// nest: the first to end stops the recording for both.
RecordingExporter::~RecordingExporter() {
    HostClassTable::Register(CLSID_NetCDFWorkspaceFactory, &CreateHostObject<NetCDFWorkspaceFactory>);
    HostClassTable::Register(CLSID_NetCDFWorkspaceObject, &CreateHostObject<NetCDFExportWorkspace>);
}

}  // namespace export_test
