/*
 * Turns a NetCDF raster dataset into a RasterConnectionRecord and a record back into a dataset.
 * Reading goes through the dataset's name object, which must also be the layer definition holding
 * the variable, the axes and the fixed dimension positions. Opening runs the other way: open the
 * workspace, tie a new definition to its name, fill in the settings, then let the workspace create
 * the dataset. Since credentials are dropped on reading, a workspace URL is reopened without them.
 */
#include "platform/carto/NetCDFRasterSource.h"

#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/INetCDFDimension.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/netcdf/IStringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"
#include "platform/runtime/UrlText.h"
#include "platform/runtime/Variant.h"

namespace {

// Calls a text getter and gives empty text when the object is null or the call fails, so callers
// can pass the result of an interface query without testing it.
template <class I, class Getter>
std::u16string ReadText(I* object, Getter getter) {
    BString text;
    if (object == nullptr || FAILED((object->*getter)(&text))) return {};
    return text.Str();
}

// The workspace object behind a definition's data source.
ComPtr<IUnknown> WorkspaceOf(ILayerDefinition* definition) {
    // Empty when the source is missing or is no IDataSourceName; ValueTextAt then finds no
    // exporter and returns empty text.
    ComPtr<IUnknown> source;
    if (FAILED(definition->GetDataSource(source.Put())) || !source) return {};
    auto name = ComPtr<IDataSourceName>::QueryFrom(source);
    ComPtr<IUnknown> workspace;
    if (name) name->GetWorkspace(workspace.Put());
    return workspace;
}

// The definition's own source is asked first. When that has no path, or an empty one, the
// dataset's workspace is tried, provided it answers IWorkspaceName itself.
std::u16string WorkspacePathOf(ILayerDefinition* definition, IDataset* dataset) {
    ComPtr<IUnknown> source;
    if (SUCCEEDED(definition->GetDataSource(source.Put())) && source) {
        auto name = ComPtr<IWorkspaceName>::QueryFrom(source);
        std::u16string path = ReadText(name.Get(), &IWorkspaceName::GetPathName);
        if (!path.empty()) return path;
    }
    ComPtr<IUnknown> workspace;
    if (SUCCEEDED(dataset->GetWorkspace(workspace.Put())) && workspace) {
        auto name = ComPtr<IWorkspaceName>::QueryFrom(workspace);
        return ReadText(name.Get(), &IWorkspaceName::GetPathName);
    }
    return {};
}

// The element of a one-dimensional array at position i.
template <class T>
bool ArrayElement(const VARIANT& array, LONG i, T* out) {
    // T must match the array's element type, because SafeArrayGetElement copies the raw element
    // into out: LONG for the indexes, VARIANT for the values. Position i counts from the lower
    // bound, so position 0 of an array with bounds 1 to 3 is read at 1. A position past the end
    // makes the call fail and gives false.
    if ((array.vt & VT_ARRAY) == 0 || array.parray == nullptr) return false;
    LONG lower = 0;
    SafeArrayGetLBound(array.parray, 1, &lower);
    const LONG at = lower + i;
    return SUCCEEDED(SafeArrayGetElement(array.parray, &at, out));
}

std::u16string ValueTextAt(IUnknown* workspace, const BString& dimension, LONG index) {
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    ComPtr<IUnknown> object;
    // The comparison is with S_OK, so a success code such as S_FALSE also counts as no dimension.
    if (!exporter || exporter->GetDimension(dimension, object.Put()) != S_OK) return {};
    auto dim = ComPtr<INetCDFDimension>::QueryFrom(object);
    BString text;
    if (!dim || FAILED(dim->GetValueText(index, &text))) return {};
    return text.Str();
}

// Returns the code it is given, so that a caller can set the message and leave in one statement. A
// null error just drops the message.
HRESULT Fail(std::string* error, std::string text, HRESULT hr = E_FAIL) {
    if (error) *error = std::move(text);
    return hr;
}

}  // namespace

// Names, values (GetPropertyA) and indexes (GetPropertyB) are parallel lists matched by position.
// An entry whose name cannot be read is skipped, while a missing index or value still leaves an
// entry with its name.
void NetCDFRasterSource::ReadFixedDimensions(
    IDimensionValueSetter* setter, IUnknown* workspace,
    std::vector<RasterConnectionRecord::FixedDimension>* dimensions) {
    ComPtr<IStringArray> names;
    if (FAILED(setter->GetDimensionList(names.Put())) || !names) return;
    Variant values, indexes;
    setter->GetPropertyA(values.Put());
    setter->GetPropertyB(indexes.Put());
    LONG count = 0;
    names->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        RasterConnectionRecord::FixedDimension d;
        BString name;
        if (FAILED(names->GetElement(i, &name))) continue;
        d.name = name.Str();
        // An index of -1 means none is known; OpenDataset then selects the position by its value
        // text.
        if (!ArrayElement(indexes.Get(), i, &d.index)) d.index = -1;
        if (d.index >= 0) d.value = ValueTextAt(workspace, name, d.index);
        // The workspace's text for the index is preferred. The value stored in the definition
        // serves when there is no index or the workspace gives no text for it.
        if (d.value.empty()) {
            Variant value;
            if (ArrayElement(values.Get(), i, value.Put()) && !value.IsEmpty()) {
                BString text;
                if (SUCCEEDED(value.GetText(&text))) d.value = text.Str();
            }
        }
        dimensions->push_back(std::move(d));
    }
}

// The record is built in a local and moved out at the end, so the caller's record is untouched on
// failure. A dataset whose name object is not a NetCDF raster definition gives E_INVALIDARG.
HRESULT NetCDFRasterSource::ReadRecord(IDataset* dataset, RasterConnectionRecord* record) {
    if (dataset == nullptr || record == nullptr) return E_POINTER;
    ComPtr<IName> nameObject;
    dataset->GetNameObject(nameObject.Put());
    auto definition = ComPtr<ILayerDefinition>::QueryFrom(nameObject);
    auto settings = ComPtr<INetCDFRasterSettings>::QueryFrom(nameObject);
    if (!definition || !settings) return E_INVALIDARG;
    RasterConnectionRecord r;
    // A URL's credentials are not kept: the document is no place for a password.
    r.workspace = UrlText::WithoutCredentials(WorkspacePathOf(definition.Get(), dataset));
    r.dataset = ReadText(dataset, &IDataset::GetName);
    r.SetVariableText(ReadText(settings.Get(), &INetCDFRasterSettings::GetVariable));
    r.x = ReadText(settings.Get(), &INetCDFRasterSettings::GetXDimension);
    r.y = ReadText(settings.Get(), &INetCDFRasterSettings::GetYDimension);
    r.band = ReadText(settings.Get(), &INetCDFRasterSettings::GetBandDimension);
    // Unlike the definition and settings, this interface is optional: without it yFlag keeps the
    // record's default.
    if (auto rasterName = ComPtr<INetCDFRasterName>::QueryFrom(nameObject)) {
        VARIANT_BOOL flag = VARIANT_FALSE;
        rasterName->GetYFlag(&flag);
        r.yFlag = flag != VARIANT_FALSE;
    }
    if (auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(nameObject))
        ReadFixedDimensions(setter.Get(), WorkspaceOf(definition.Get()).Get(), &r.dimensions);
    *record = std::move(r);
    return S_OK;
}

HRESULT NetCDFRasterSource::OpenDataset(const RasterConnectionRecord& record, IDataset** dataset,
                                        std::string* error) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    // The converted path is for messages; the factory gets the record's own text.
    const std::string path = String816Helper::convert(record.workspace);
    ComPtr<INetCDFWorkspaceFactory> factory;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put());
    // A success code without an object is a failure too, and becomes E_FAIL so that the caller
    // never sees success with a null dataset. The later steps do the same.
    if (FAILED(hr) || !factory)
        return Fail(error, "the NetCDF data source is not available", FAILED(hr) ? hr : E_FAIL);
    ComPtr<IUnknown> workspace;
    hr = factory->Open(BString(record.workspace), 0, workspace.Put());
    if (FAILED(hr) || !workspace)
        return Fail(error, "cannot open \"" + path + "\" as NetCDF", FAILED(hr) ? hr : E_FAIL);

    ComPtr<ILayerDefinition> definition;
    hr = AfCreateInstance(CLSID_NetCDFRasterLayerDefinition, definition.Put());
    if (FAILED(hr) || !definition)
        return Fail(error, "the NetCDF raster definition is not available", E_FAIL);
    // The definition takes the workspace's name object, not the workspace itself, as its data
    // source.
    auto workspaceDataset = ComPtr<IDataset>::QueryFrom(workspace);
    ComPtr<IName> sourceName;
    if (workspaceDataset) workspaceDataset->GetNameObject(sourceName.Put());
    auto source = ComPtr<IDataSourceName>::QueryFrom(sourceName);
    if (!source) return Fail(error, "the workspace of \"" + path + "\" has no name");
    definition->SetDataSource(source.Get());

    auto settings = ComPtr<INetCDFRasterSettings>::QueryFrom(definition);
    auto rasterName = ComPtr<INetCDFRasterName>::QueryFrom(definition);
    auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
    if (!settings || !rasterName || !setter) return Fail(error, "the NetCDF raster definition is incomplete");
    // CreateDataset below takes the definition as it stands, so the variable, axes and positions
    // must be set before it.
    settings->SetVariable(BString(record.VariableText()));
    settings->SetXDimension(BString(record.x));
    settings->SetYDimension(BString(record.y));
    settings->SetBandDimension(BString(record.band));
    rasterName->SetYFlag(record.yFlag ? VARIANT_TRUE : VARIANT_FALSE);
    // ReadRecord notes no extent, so none is given here.
    rasterName->SetExtent(nullptr);
    for (const auto& d : record.dimensions) {
        // A known index wins over the value: index 3 with value "2001" calls SetIndex with 3,
        // while index -1 calls SetValue with the text "2001". The first position refused ends the
        // call, with *dataset still null.
        hr = d.index >= 0 ? setter->SetIndex(BString(d.name), d.index)
                          : setter->SetValue(BString(d.name), Variant(d.value).Get());
        if (FAILED(hr))
            return Fail(error,
                        "\"" + path + "\" has no position " + String816Helper::convert(d.value) +
                            " on dimension \"" + String816Helper::convert(d.name) + "\"",
                        hr);
    }
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(workspace);
    if (!creator) return Fail(error, "the workspace of \"" + path + "\" makes no datasets");
    ComPtr<IDataset> made;
    hr = creator->CreateDataset(BString(record.dataset), definition.Get(), made.Put());
    if (FAILED(hr) || !made)
        return Fail(error,
                    "cannot make the raster of \"" + String816Helper::convert(record.variable) + "\" in \"" +
                        path + "\"",
                    FAILED(hr) ? hr : E_FAIL);
    *dataset = made.Detach();
    return S_OK;
}
