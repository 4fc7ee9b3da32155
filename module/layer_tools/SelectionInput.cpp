/*
 * Finds what stands behind an input value: the layer it holds, the dataset that layer shows, and
 * the NetCDF definition and workspace beneath it. DecodeSelectionInput walks this chain in order
 * and sets the kind after the last step it needs has worked, so a kind other than None means the
 * fields for that kind are filled. The two listing functions take the name and workspace found
 * this way and pass them to VariableDimensions, which picks the settings interface and collects
 * the dimension names.
 */
#include "module/layer_tools/SelectionInput.h"

#include "module/layer_tools/ValidationHelpers.h"
#include "platform/carto/ICartoDataConnection.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/ITableLayer.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/DelimitedList.h"
#include "platform/runtime/String.h"

namespace {

// Tries the layer as a raster layer, then as a table layer, then as a dataset in its own right.
// `hr` carries a failure from the data connection's GetDataset; a layer without a connection gives
// a null dataset with S_OK, which the caller must treat as "nothing to select on", not as an
// error.
ComPtr<IDataset> DatasetOfLayer(IUnknown* layer, HRESULT* hr) {
    ComPtr<ICartoDataConnection> connection;
    ComPtr<IDataset> dataset;
    *hr = S_OK;
    if (auto raster = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer)) {
        raster->GetDataConnection(connection.Put());
        if (connection) *hr = connection->GetDataset(dataset.Put());
    } else if (auto table = ComPtr<ITableLayerCarto>::QueryFrom(layer)) {
        table->GetDataConnection(connection.Put());
        if (connection) *hr = connection->GetDataset(dataset.Put());
    } else if (auto own = ComPtr<IDataset>::QueryFrom(layer)) {
        dataset = own;
    }
    return dataset;
}

// Two empty names do not match, so an unset band dimension in a skip list leaves nothing out.
bool SameName(const BString& a, const BString& b) {
    return !a.IsEmpty() && a.CompareNoCase(b.View()) == 0;
}

// Appends every dimension of `variable` that equals none of `skip` (without regard to case).
HRESULT AppendOtherDimensions(INetCDFWorkspace* workspace, const BString& variable,
                              const std::vector<BString>& skip, IStringArray* out) {
    ComPtr<IStringArray> dimensions;
    HRESULT hr = workspace->GetVariableDimensions(variable, dimensions.Put());
    // A success code without an array is turned into E_FAIL, so the loop below can rely on
    // `dimensions`.
    if (FAILED(hr) || !dimensions) return FAILED(hr) ? hr : E_FAIL;
    LONG count = 0;
    dimensions->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString name;
        if (FAILED(dimensions->GetElement(i, &name))) continue;
        bool skipped = false;
        // For example, dimensions time, level, lat, lon with skip {lon, LAT, ""} leave time and
        // level, still in the variable's order.
        for (const BString& other : skip) skipped = skipped || SameName(name, other);
        if (!skipped) out->Add(name);
    }
    return S_OK;
}

HRESULT RasterDimensions(INetCDFRasterSettings* settings, INetCDFWorkspace* workspace, bool all,
                         IStringArray* out) {
    BString variableText, x, y, band;
    settings->GetVariable(&variableText);
    settings->GetXDimension(&x);
    settings->GetYDimension(&y);
    settings->GetBandDimension(&band);
    // The variable text is "name = registration".
    DelimitedList parts(variableText.View(), u"\t= ", true, true);
    // Text that splits into no pieces has no parts[0] to read. Otherwise the first piece is the
    // name: "tas = grid" gives "tas".
    if (parts.Count() == 0) return E_FAIL;
    if (all) return AppendOtherDimensions(workspace, BString(parts[0].View()), {}, out);
    return AppendOtherDimensions(workspace, BString(parts[0].View()), {x, y, band}, out);
}

template <class Settings>
HRESULT RowDimensions(Settings* settings, INetCDFWorkspace* workspace, bool all, IStringArray* out) {
    ComPtr<IStringArray> variables, rowDimensions;
    settings->GetVariables(variables.Put());
    settings->GetRowDimensions(rowDimensions.Put());
    const std::vector<BString> names = StringArrayTexts(variables.Get());
    // front() below needs at least one name. The first variable alone supplies the dimensions,
    // whatever others are chosen.
    if (names.empty()) return E_FAIL;
    if (all) return AppendOtherDimensions(workspace, names.front(), {}, out);
    return AppendOtherDimensions(workspace, names.front(), StringArrayTexts(rowDimensions.Get()), out);
}

// The variable's dimensions; without `all`, less those that hold the layer's own axes.
HRESULT VariableDimensions(IUnknown* name, INetCDFWorkspace* workspace, bool all, IStringArray* out) {
    if (auto raster = ComPtr<INetCDFRasterSettings>::QueryFrom(name))
        return RasterDimensions(raster.Get(), workspace, all, out);
    if (auto feature = ComPtr<INetCDFFeatureSettings>::QueryFrom(name))
        return RowDimensions(feature.Get(), workspace, all, out);
    if (auto table = ComPtr<INetCDFTableSettings>::QueryFrom(name))
        return RowDimensions(table.Get(), workspace, all, out);
    return E_FAIL;
}

}  // namespace

ComPtr<IUnknown> LayerOfValue(IGPValue* value) {
    ComPtr<IUnknown> layer;
    if (auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(value)) output->GetLayer(layer.Put());
    if (!layer) {
        if (auto view = ComPtr<IGPTableViewOutputValue>::QueryFrom(value)) view->GetTableView(layer.Put());
    }
    return layer;
}

HRESULT DecodeSelectionInput(IGPValue* value, SelectionInput* input) {
    if (input == nullptr) return E_POINTER;
    *input = SelectionInput();
    ComPtr<IUnknown> layer = LayerOfValue(value);
    if (!layer) return E_INVALIDARG;
    HRESULT hr = S_OK;
    ComPtr<IDataset> dataset = DatasetOfLayer(layer.Get(), &hr);
    // The input was reset above and the layer is stored after this test, so a failure here leaves
    // the input in its default state.
    if (FAILED(hr)) return hr;
    input->layer = layer;
    // From here on a dead end is S_OK with kind None and the layer kept; callers must look at the
    // kind as well as the result.
    if (!dataset) return S_OK;
    ComPtr<IName> name;
    dataset->GetNameObject(name.Put());
    ComPtr<IDimensionValueSetter> setter;
    SelectionInputKind kind = SelectionInputKind::None;
    if (ComPtr<INetCDFRasterSettings>::QueryFrom(name))
        kind = SelectionInputKind::Raster;
    else if (ComPtr<INetCDFFeatureSettings>::QueryFrom(name))
        kind = SelectionInputKind::Feature;
    else if (ComPtr<INetCDFTableSettings>::QueryFrom(name))
        kind = SelectionInputKind::Table;
    // A definition counts only if it also takes dimension values. Without that setter the code
    // goes on to the dataset's own dimension information, as it does for a name that is no NetCDF
    // definition.
    if (kind != SelectionInputKind::None) setter = ComPtr<IDimensionValueSetter>::QueryFrom(name);
    if (!setter) {
        if (auto info = ComPtr<IDimensionInfo>::QueryFrom(dataset)) {
            input->kind = SelectionInputKind::DimensionInfo;
            input->dataset = dataset;
            input->info = info;
        }
        return S_OK;
    }
    hr = OpenNetCDFWorkspaceFromName(name.Get(), input->workspace.Put());
    if (FAILED(hr)) return hr;
    // Kind, dataset, name and setter are filled together after this test, so none of them is set
    // without an open workspace.
    if (!input->workspace) return S_OK;
    input->kind = kind;
    input->dataset = dataset;
    input->name = name;
    input->setter = setter;
    return S_OK;
}

HRESULT OpenNetCDFWorkspaceFromName(IUnknown* name, INetCDFWorkspace** workspace) {
    if (workspace == nullptr) return E_POINTER;
    *workspace = nullptr;
    auto named = ComPtr<IName>::QueryFrom(name);
    if (!named) return S_OK;
    ComPtr<IUnknown> object;
    // A name that cannot be opened is reported like one without a NetCDF workspace: S_OK and null.
    // Callers must test the pointer, not just the result.
    if (FAILED(named->Open(object.Put())) || !object) return S_OK;
    auto dataset = ComPtr<IDataset>::QueryFrom(object);
    ComPtr<IUnknown> found;
    if (dataset) dataset->GetWorkspace(found.Put());
    // Detach passes the reference on to the caller, who has to release it.
    if (auto netcdf = ComPtr<INetCDFWorkspace>::QueryFrom(found)) *workspace = netcdf.Detach();
    return S_OK;
}

HRESULT GetSelectableDimensions(IUnknown* name, INetCDFWorkspace* workspace, IStringArray** names) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    if (name == nullptr || workspace == nullptr) return E_FAIL;
    ComPtr<IStringArray> out;
    HRESULT hr = AfCreateInstance(CLSID_StringArray, out.Put());
    if (FAILED(hr)) return hr;
    // Positions already held take precedence: their list is returned as it is, without asking the
    // variable. A failed, null or empty list falls through to the variable's dimensions less the
    // layer's own axes.
    if (auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(name)) {
        ComPtr<IStringArray> held;
        LONG count = 0;
        if (SUCCEEDED(setter->GetDimensionList(held.Put())) && held && SUCCEEDED(held->GetCount(&count)) &&
            count > 0) {
            *names = held.Detach();
            return S_OK;
        }
    }
    hr = VariableDimensions(name, workspace, false, out.Get());
    if (FAILED(hr)) return hr;
    *names = out.Detach();
    return S_OK;
}

HRESULT GetDefinitionDimensions(IUnknown* name, INetCDFWorkspace* workspace, IStringArray** names) {
    if (names == nullptr) return E_POINTER;
    *names = nullptr;
    if (name == nullptr || workspace == nullptr) return E_FAIL;
    ComPtr<IStringArray> out;
    HRESULT hr = AfCreateInstance(CLSID_StringArray, out.Put());
    // `true` keeps the axes that GetSelectableDimensions leaves out. `names` stays null unless the
    // whole list was built.
    if (SUCCEEDED(hr)) hr = VariableDimensions(name, workspace, true, out.Get());
    if (FAILED(hr)) return hr;
    *names = out.Detach();
    return S_OK;
}
