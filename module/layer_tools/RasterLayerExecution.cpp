/*
 * Makes a raster layer from a NetCDF data set and puts it into the output parameter.
 * ExecuteRasterLayer reads and checks the parameters, builds a definition and fixes an index on
 * the dimensions outside the grid: first the defaults, then the table rows, which override them.
 * CreateRasterLayerOutput turns a finished definition into data set, layer, renderer and output
 * value; the OPeNDAP tool ends in it too. The reason for a data source failure is shared state: it
 * is forgotten before a call that may fail and added to the messages afterwards.
 */
#include "module/layer_tools/DefaultRasterRenderer.h"
#include "module/layer_tools/DimensionSelection.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/layer_tools/RasterLayerDefinition.h"
#include "module/layer_tools/RasterLayerValidation.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/carto/ICartoDataConnection.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/MapX.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/ClassTable.h"

namespace {

using Tool = GPMakeNetCDFRasterLayer;
// The raster kind for which the default stretch renderer is made.
constexpr LONG kNumericGrid = 1;
// The module string that names the default renderer's colour ramp.
constexpr unsigned kDefaultRampName = vorn::kStrSpectrumFullBright;

// The service is another interface of the utilities object. Without it, or without a collector,
// nothing is reported and only the caller's return code tells of the failure.
void AddMessage(IGPUtilities* utilities, IGPMessages* messages, LONG number) {
    auto service = ComPtr<IGPMessageService>::QueryFrom(utilities);
    if (messages && service) service->AddMessage(GPMessageError, number, messages);
}

// variable is the bare name, used to check x and y. variableText joins it with the cell
// registration code, the form that the definition and the final raster check take.
struct RasterChoice {
    BString variable, x, y, band, layerName, variableText;
    VARIANT_BOOL yFlag = VARIANT_FALSE;
};

// Steps up to the variable text: the texts of the parameters, each x and y checked against the variable.
HRESULT ReadChoice(IArray* values, IGPUtilities* utilities, INetCDFHelper* helper,
                   INetCDFWorkspace* workspace, IGPMessages* messages, RasterChoice* choice) {
    if (!GPFunctionBase::GetBSTRValue(values, Tool::kVariable, &choice->variable)) return E_FAIL;
    auto service = ComPtr<IGPMessageService>::QueryFrom(utilities);
    // x comes before y and the first failure ends the reading, so when both are unusable only x is
    // reported.
    for (LONG index : {Tool::kXDimension, Tool::kYDimension}) {
        BString& text = index == Tool::kXDimension ? choice->x : choice->y;
        if (!GPFunctionBase::GetBSTRValue(values, index, &text)) return E_FAIL;
        BString coordinate;
        LONG size = 0;
        // Done for each dimension, so that a reason added below comes from this check and not from
        // an earlier call.
        ForgetDataSourceReason();
        if (FAILED(helper->CheckXYDimension(workspace, choice->variable, text, -1, &coordinate, &size))) {
            if (messages && service)
                service->AddParameterMessage(GPMessageError, vorn::kMsgDimensionNotUsable, text, index,
                                             messages);
            AddDataSourceReason(messages);
            return E_FAIL;
        }
    }
    helper->GetYDimensionFlag(workspace, choice->y, &choice->yFlag);
    ComPtr<IGPValue> output;
    if (SUCCEEDED(GPFunctionBase::UnpackGPValue(values, Tool::kOutRasterLayer, output.Put())) && output)
        output->GetAsText(&choice->layerName);
    // The band is optional: its result is not checked, and an empty text stands for no band. A
    // missing cell registration does end the run.
    GPFunctionBase::GetBSTRValue(values, Tool::kBandDimension, &choice->band);
    String code;
    if (FAILED(GetCodedParameterValue(values, Tool::kCellRegistration, &code))) return E_FAIL;
    choice->variableText =
        String().Format(u"%s = %s", String(choice->variable).c_str(), code.c_str()).ToBString();
    return S_OK;
}

HRESULT MakeDefinition(INetCDFWorkspace* workspace, const RasterChoice& choice,
                       ComPtr<ILayerDefinition>* out) {
    return MakeRasterLayerDefinition(workspace,
                                     {.variableText = choice.variableText,
                                      .x = choice.x,
                                      .y = choice.y,
                                      .band = choice.band,
                                      .yFlag = choice.yFlag},
                                     out);
}

// Index 0 on every dimension of the names domain that validation put on the table, except those that need no
// index, the coordinate variables of x and y, and x, y and band themselves.
void SetDefaultIndexes(IGPDomain* tableDomain, INetCDFWorkspace* workspace, INetCDFHelper* helper,
                       INetCDFExporter* exporter, const RasterChoice& choice, IDimensionValueSetter* setter) {
    // The table's domain is a composite whose part 0 lists the dimension names. If any piece of
    // this is missing, no defaults are set and no error is raised.
    auto composite = ComPtr<ICompositeDomain>::QueryFrom(tableDomain);
    ComPtr<IGPDomain> first;
    if (!composite || FAILED(composite->GetDomain(0, first.Put()))) return;
    auto names = ComPtr<ICodedValueDomain>::QueryFrom(first);
    if (!names) return;
    BString xName, yName;
    // When the names cannot be had, the comparison with them is left out altogether, so that
    // unfilled texts are not matched.
    const bool haveCoordinates = exporter->GetXYCoordinateNames(choice.x, choice.y, &xName, &yName) == S_OK;
    LONG count = 0;
    names->GetCodeCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> code;
        BString name;
        if (FAILED(names->GetValue(i, code.Put())) || !code) continue;
        code->GetAsText(&name);
        VARIANT_BOOL skip = VARIANT_FALSE;
        helper->SkipDimension(workspace, name, &skip);
        if (skip == VARIANT_TRUE) continue;
        // Validation wrote x, y and band as the file spells them; names differing only in case are other
        // dimensions.
        auto same = [&](const BString& other) { return name.View() == other.View(); };
        // Coordinate variables can be named differently from the dimensions they belong to, so
        // they are tested apart from x and y.
        if (haveCoordinates && (same(xName) || same(yName))) continue;
        if (same(choice.x) || same(choice.y) || same(choice.band)) continue;
        // Only a starting point: a table row for the same dimension sets its own index later.
        setter->SetIndex(name, 0);
    }
}

// The layer's renderer: the default stretch renderer for a numeric grid; otherwise, and whenever no new
// renderer comes about, the layer keeps the renderer it has. E_ABORT when the run is cancelled meanwhile.
HRESULT PutRenderer(IUnknown* layer, IDataset* dataset, LONG kind, ITrackCancel* trackCancel) {
    auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer);
    if (!definition) return S_OK;
    ComPtr<IRasterRendererOut> current;
    // Fetched before anything changes, so that it can be put back if no default renderer comes
    // about.
    definition->GetRenderer(current.Put());
    if (kind != kNumericGrid) return S_OK;
    ComPtr<IRaster> raster;
    ComPtr<ICartoDataConnection> connection;
    // The layer's own data connection is the first choice for the raster; the data set is asked
    // only when that gives none.
    if (SUCCEEDED(definition->GetDataConnection(connection.Put())) && connection)
        MapX::GetRasterFromDataConnection(connection.Get(), raster.Put());
    if (!raster) {
        if (auto provider = ComPtr<IRasterProvider>::QueryFrom(dataset)) provider->GetRaster(raster.Put());
    }
    ComPtr<IRasterRendererOut> made;
    const HRESULT hr = CreateDefaultRasterRenderer(raster.Get(), vorn::FindModuleString(kDefaultRampName),
                                                   made.Put(), trackCancel);
    // Cancelling is the only outcome passed on. A renderer that cannot be made for another reason
    // does not cost the user the layer.
    if (hr == E_ABORT) return hr;
    if (SUCCEEDED(hr) && made)
        definition->PutRenderer(made.Get());
    else if (current)
        definition->PutRenderer(current.Get());
    return S_OK;
}

}  // namespace

// Relies on validation having run: the names that get a default index come from the domain it put
// on the table.
HRESULT ExecuteRasterLayer(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages) {
    ComPtr<IGPUtilities> utilities;
    HRESULT hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
    if (FAILED(hr)) return hr;
    ComPtr<INetCDFWorkspace> workspace;
    hr = OpenInputWorkspace(values, Tool::kInNetCDFFile, messages, &workspace);
    if (FAILED(hr)) return hr;
    ComPtr<INetCDFHelper> helper;
    hr = AfCreateInstance(CLSID_NetCDFHelper, helper.Put());
    if (FAILED(hr)) return hr;
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    if (!exporter) return E_NOINTERFACE;

    RasterChoice choice;
    hr = ReadChoice(values, utilities.Get(), helper.Get(), workspace.Get(), messages, &choice);
    if (FAILED(hr)) return hr;
    ComPtr<ILayerDefinition> definition;
    hr = MakeDefinition(workspace.Get(), choice, &definition);
    if (FAILED(hr)) return hr;
    auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
    if (!setter) return E_NOINTERFACE;

    ComPtr<IGPValue> tableValue;
    // Every row, in order: validation has thinned repeated rows by the dimension they fix, and the
    // definition keeps the later of two choices for one dimension. Thinning by the texts alone would take
    // two dimensions that differ only in case for one.
    hr = GPFunctionBase::UnpackGPValue(values, Tool::kDimensionValues, tableValue.Put());
    if (FAILED(hr)) {
        AddMessage(utilities.Get(), messages, vorn::kMsgInputUnreadable);
        return hr;
    }
    auto table = ComPtr<DimensionValueTable>::QueryFrom(tableValue);
    ComPtr<IGPDomain> tableDomain;
    // A table without a domain ends the run, since the dimensions that need a default index would
    // be unknown.
    if (!table || FAILED(GetParameterDomain(values, Tool::kDimensionValues, tableDomain.Put())))
        return E_FAIL;
    // Must come before the rows are applied. The definition keeps the later index for a dimension,
    // so in the other order the zeros would overwrite the user's choices.
    SetDefaultIndexes(tableDomain.Get(), workspace.Get(), helper.Get(), exporter.Get(), choice, setter.Get());
    hr = ApplyDimensionRows(table.Get(), SelectsByIndex(values, kRasterLayerSelection), workspace.Get(),
                            helper.Get(), setter.Get(), messages);
    if (FAILED(hr)) return hr;

    VARIANT_BOOL refused = VARIANT_FALSE;
    // The last test before anything is created. It takes variableText, with the registration code,
    // and not the bare variable name.
    helper->CheckRasterSelection(workspace.Get(), choice.variableText, choice.x, choice.y, &refused);
    if (refused == VARIANT_TRUE) {
        AddMessage(utilities.Get(), messages, vorn::kMsgNotARaster);
        return E_FAIL;
    }
    return CreateRasterLayerOutput(workspace.Get(), definition.Get(), choice.layerName, values,
                                   Tool::kOutRasterLayer, trackCancel, messages);
}

// Expects a definition whose indexes are already set. The layer name and the output's index are
// passed in because each tool has its own parameters.
HRESULT CreateRasterLayerOutput(INetCDFWorkspace* workspace, ILayerDefinition* definition,
                                const BString& layerName, IArray* values, LONG outputIndex,
                                ITrackCancel* trackCancel, IGPMessages* messages) {
    ComPtr<IGPUtilities> utilities;
    HRESULT hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
    if (FAILED(hr)) return hr;
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    if (!exporter) return E_NOINTERFACE;
    // Set before the data set is created, so that creating it can already be cancelled and can
    // report. Exporter and creator are interfaces of the same workspace.
    exporter->SetTrackCancel(trackCancel);
    exporter->SetMessages(messages);
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(workspace);
    if (!creator) return E_NOINTERFACE;
    ComPtr<IDataset> dataset;
    ForgetDataSourceReason();
    hr = creator->CreateDataset(layerName, definition, dataset.Put());
    // Success without a data set is treated as a failure, and E_FAIL then stands in for the
    // missing error code.
    if (FAILED(hr) || !dataset) {
        AddDataSourceReason(messages);
        return FAILED(hr) ? hr : E_FAIL;
    }

    ComPtr<IGPValue> output;
    GPFunctionBase::UnpackGPValue(values, outputIndex, output.Put());
    // The output value is checked before the layer is made; a parameter without a value ends the
    // run here.
    hr = output ? utilities->CheckOutputValue(output.Get()) : E_FAIL;
    if (FAILED(hr)) return hr;

    // Stays 0 when the data set does not tell its kind. PutRenderer then leaves the layer's
    // renderer alone, as only kind 1 gets the default one.
    LONG kind = 0;
    auto rasterDataset = ComPtr<IRasterDatasetA>::QueryFrom(dataset);
    if (auto kindOf = ComPtr<IRasterDatasetKind>::QueryFrom(rasterDataset)) kindOf->GetKind(&kind);
    auto layerMaker = ComPtr<IGPUtilitiesEx>::QueryFrom(utilities);
    ComPtr<IUnknown> layer;
    hr = layerMaker ? layerMaker->CreateLayer(dataset.Get(), 0, layerName, 0, layer.Put()) : E_NOINTERFACE;
    if (FAILED(hr)) return hr;
    if (!layer) return E_FAIL;
    auto layerDataset = ComPtr<IDataset>::QueryFrom(layer);
    ComPtr<IGPValue> value;
    // The output value wraps the layer's data set, not the one created above. Whether it came
    // about is tested only further down, after the layer has been registered.
    utilities->MakeValueFromDataset(layerDataset.Get(), value.Put());
    hr = PutRenderer(layer.Get(), dataset.Get(), kind, trackCancel);
    if (hr == E_ABORT) {
        // The cancellation is handed to the messages here, and the return comes before the
        // packing, so the output parameter does not receive the unfinished layer.
        GPFunctionBase::CheckTrackCancel(trackCancel, messages);
        return E_ABORT;
    }
    GPFunctionBase::AddLayerDescription(nullptr, layerName, layerDataset.Get());
    // layerMaker cannot be null at this point: without it, creating the layer would have ended in
    // E_NOINTERFACE.
    if (layerDataset) layerMaker->RegisterOutputDataset(layerDataset.Get(), 0);
    if (!value) return E_FAIL;
    if (auto layerValue = ComPtr<IGPLayerOutputValue>::QueryFrom(value)) layerValue->PutFlag(0);
    // The result of the packing is the result of the run, so a layer that cannot be stored in the
    // parameter counts as a failure.
    return GPFunctionBase::PackGPValue(value.Get(), values, outputIndex);
}
