/*
 * Copies the settings of a NetCDF feature layer or table view definition into a plain record, and
 * builds the dataset again from such a record. Reading queries the dataset's name object for the
 * definition interfaces; opening runs the other way, from the workspace through a new definition,
 * its settings and its dimension positions to the finished dataset. The record's features flag
 * picks the branch when opening just as the settings interface does when reading, so a field added
 * to one side needs its counterpart in the same branch of the other.
 */
#include "platform/carto/NetCDFTableSource.h"

#include "platform/carto/NetCDFRasterSource.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/netcdf/IStringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"
#include "platform/runtime/Variant.h"

namespace {

// The getter is passed as a member pointer, so one helper serves several interfaces. A null object
// or a failed call gives an empty text, which lets callers hand over the result of a query that
// may have failed.
template <class I, class Getter>
std::u16string ReadText(I* object, Getter getter) {
    BString text;
    if (object == nullptr || FAILED((object->*getter)(&text))) return {};
    return text.Str();
}

// Unlike ReadText, this needs a non-null object. A failed getter gives an empty vector, and an
// element that cannot be read is left out, so those after it move up one place.
template <class I, class Getter>
std::vector<std::u16string> ReadList(I* object, Getter getter) {
    ComPtr<IStringArray> list;
    std::vector<std::u16string> texts;
    if (FAILED((object->*getter)(list.Put())) || !list) return texts;
    LONG count = 0;
    list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString text;
        if (SUCCEEDED(list->GetElement(i, &text))) texts.push_back(text.Str());
    }
    return texts;
}

// An empty vector gives an empty list object; a null result means that the list object could not
// be created.
ComPtr<IStringArray> MakeList(const std::vector<std::u16string>& texts) {
    ComPtr<IStringArray> list;
    if (FAILED(AfCreateInstance(CLSID_StringArray, list.Put())) || !list) return list;
    for (const auto& text : texts) list->Add(BString(text));
    return list;
}

// The workspace behind a definition's data source, and its path.
ComPtr<IUnknown> WorkspaceOf(ILayerDefinition* definition) {
    // Both pointers start as null, so a missing data source, or one that does not answer
    // IDataSourceName, ends in a null workspace.
    ComPtr<IUnknown> source, workspace;
    if (FAILED(definition->GetDataSource(source.Put())) || !source) return workspace;
    if (auto name = ComPtr<IDataSourceName>::QueryFrom(source)) name->GetWorkspace(workspace.Put());
    return workspace;
}

// Returns hr so that a caller can store the reason and leave in one statement. The error pointer
// may be null.
HRESULT Fail(std::string* error, std::string text, HRESULT hr = E_FAIL) {
    if (error) *error = std::move(text);
    return hr;
}

}  // namespace

HRESULT NetCDFTableSource::ReadRecord(IDataset* dataset, TableConnectionRecord* record) {
    if (dataset == nullptr || record == nullptr) return E_POINTER;
    ComPtr<IName> nameObject;
    dataset->GetNameObject(nameObject.Put());
    auto definition = ComPtr<ILayerDefinition>::QueryFrom(nameObject);
    auto features = ComPtr<INetCDFFeatureSettings>::QueryFrom(nameObject);
    auto table = ComPtr<INetCDFTableSettings>::QueryFrom(nameObject);
    // One of the two settings interfaces is enough; if both are present, the feature settings win
    // below.
    if (!definition || (!features && !table)) return E_INVALIDARG;
    // Filled aside and moved out at the end, so a reused record keeps no old values, such as an x
    // or y that the table branch does not set.
    TableConnectionRecord r;
    const ComPtr<IUnknown> workspace = WorkspaceOf(definition.Get());
    // The temporary pointer lives until the whole statement ends, so the raw pointer from Get()
    // stays valid during the call.
    r.workspace = ReadText(ComPtr<IWorkspaceName>::QueryFrom(workspace).Get(), &IWorkspaceName::GetPathName);
    r.dataset = ReadText(dataset, &IDataset::GetName);
    r.features = static_cast<bool>(features);
    if (features) {
        r.variables = ReadList(features.Get(), &INetCDFFeatureSettings::GetVariables);
        r.rowDimensions = ReadList(features.Get(), &INetCDFFeatureSettings::GetRowDimensions);
        r.x = ReadText(features.Get(), &INetCDFFeatureSettings::GetXVariable);
        r.y = ReadText(features.Get(), &INetCDFFeatureSettings::GetYVariable);
        r.z = ReadText(features.Get(), &INetCDFFeatureSettings::GetZVariable);
        r.m = ReadText(features.Get(), &INetCDFFeatureSettings::GetMVariable);
    } else {
        r.variables = ReadList(table.Get(), &INetCDFTableSettings::GetVariables);
        r.rowDimensions = ReadList(table.Get(), &INetCDFTableSettings::GetRowDimensions);
    }
    // Positions are optional here: without this interface the record's list stays empty, whereas
    // OpenDataset refuses such a definition.
    if (auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(nameObject))
        NetCDFRasterSource::ReadFixedDimensions(setter.Get(), workspace.Get(), &r.dimensions);
    *record = std::move(r);
    return S_OK;
}

HRESULT NetCDFTableSource::OpenDataset(const TableConnectionRecord& record, IDataset** dataset,
                                       std::string* error) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    // The converted path serves the error messages only; the factory gets the record's own text.
    const std::string path = String816Helper::convert(record.workspace);
    ComPtr<INetCDFWorkspaceFactory> factory;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put());
    if (FAILED(hr) || !factory) return Fail(error, "the NetCDF data source is not available");
    ComPtr<IUnknown> workspace;
    hr = factory->Open(BString(record.workspace), 0, workspace.Put());
    // A success code with a null workspace counts as a failure too. Its code is then replaced by
    // E_FAIL, as the caller would otherwise see success without a dataset.
    if (FAILED(hr) || !workspace)
        return Fail(error, "cannot open \"" + path + "\" as NetCDF", FAILED(hr) ? hr : E_FAIL);

    ComPtr<ILayerDefinition> definition;
    hr = AfCreateInstance(
        record.features ? CLSID_NetCDFFeatureLayerDefinition : CLSID_NetCDFTableViewDefinition,
        definition.Put());
    if (FAILED(hr) || !definition) return Fail(error, "the NetCDF table definitions are not available");
    // SetDataSource is given a name rather than the open workspace, so the workspace is queried as
    // a dataset for its own name object.
    auto workspaceDataset = ComPtr<IDataset>::QueryFrom(workspace);
    ComPtr<IName> sourceName;
    if (workspaceDataset) workspaceDataset->GetNameObject(sourceName.Put());
    auto source = ComPtr<IDataSourceName>::QueryFrom(sourceName);
    if (!source) return Fail(error, "the workspace of \"" + path + "\" has no name");
    definition->SetDataSource(source.Get());
    definition->PutName(BString(record.dataset));

    const auto variables = MakeList(record.variables), rows = MakeList(record.rowDimensions);
    if (record.features) {
        auto settings = ComPtr<INetCDFFeatureSettings>::QueryFrom(definition);
        if (!settings) return Fail(error, "the NetCDF feature layer definition is incomplete");
        settings->SetVariables(variables.Get());
        settings->SetXVariable(BString(record.x));
        settings->SetYVariable(BString(record.y));
        settings->SetRowDimensions(rows.Get());
        settings->SetZVariable(BString(record.z));
        settings->SetMVariable(BString(record.m));
    } else {
        auto settings = ComPtr<INetCDFTableSettings>::QueryFrom(definition);
        if (!settings) return Fail(error, "the NetCDF table view definition is incomplete");
        settings->SetVariables(variables.Get());
        settings->SetRowDimensions(rows.Get());
    }
    auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
    if (!setter) return Fail(error, "the NetCDF definition holds no dimension positions");
    // An index of 0 or more decides the position and the value text then serves only the error
    // message. With index -1 the text itself is looked up: index 3 with value "20" calls SetIndex
    // with 3, index -1 with value "20" calls SetValue.
    for (const auto& d : record.dimensions) {
        hr = d.index >= 0 ? setter->SetIndex(BString(d.name), d.index)
                          : setter->SetValue(BString(d.name), Variant(d.value).Get());
        if (FAILED(hr))
            return Fail(error,
                        "\"" + path + "\" has no position " + String816Helper::convert(d.value) +
                            " on dimension \"" + String816Helper::convert(d.name) + "\"",
                        hr);
    }
    // Creation comes last because the definition handed over must already carry its source,
    // variables and positions.
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(workspace);
    if (!creator) return Fail(error, "the workspace of \"" + path + "\" makes no datasets");
    ComPtr<IDataset> made;
    // The result is held in a local pointer until it is known to be good, so the caller's pointer
    // stays null on each failure after the first check.
    hr = creator->CreateDataset(BString(record.dataset), definition.Get(), made.Put());
    if (FAILED(hr) || !made) {
        return Fail(error,
                    "cannot make \"" + String816Helper::convert(record.dataset) + "\" from \"" + path + "\"",
                    FAILED(hr) ? hr : E_FAIL);
    }
    *dataset = made.Detach();
    return S_OK;
}
