/*
 * Moves an existing layer or table view to another slice of its data, replacing the data behind
 * the layer instead of making a new layer. Validation and execution both begin with
 * DecodeOrReport, which fills the SelectionInput that the later steps read. For the DimensionInfo
 * kind the rows become filters and a time definition; for other kinds they go through the input's
 * setter, and the workspace then creates a dataset from the layer's definition. Rows must
 * therefore be applied before the dataset is made. Both ways end in ReplaceConnection, which swaps
 * the data and refreshes the renderer, and in Handed, which packs the output.
 */
#include "module/layer_tools/SelectByDimensionRun.h"

#include "module/layer_tools/DataChangeScope.h"
#include "module/layer_tools/DimensionInfoSelection.h"
#include "module/layer_tools/DimensionSelection.h"
#include "module/layer_tools/FeatureRendererRefresh.h"
#include "module/layer_tools/GPSelectByDimension.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/layer_tools/RendererRefresh.h"
#include "module/layer_tools/SelectionInput.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/carto/ICartoDataConnection.h"
#include "platform/carto/IFeatureRendererSource.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/MapX.h"
#include "platform/carto/TableFieldValues.h"
#include "platform/com/IErrorInfo.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPUtilities.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITable.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/ClassTable.h"

namespace {

using Tool = GPSelectByDimension;

// Puts free text on one parameter. Without a message object or a message service the text is
// dropped, and the caller's HRESULT alone carries the failure.
void ErrorWithText(IGPMessages* messages, LONG index, const std::u16string& text) {
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddParameterMessage(GPMessageError, vorn::kMsgErrorWithText, text.c_str(), index, messages);
}

// Why the input cannot be re-sliced, as a parameter message; S_OK when it can.
HRESULT DecodeOrReport(IGPValue* value, SelectionInput* input, IGPMessages* messages) {
    // Drops a reason kept from an earlier call, so that the one taken below belongs to this
    // decoding.
    ForgetDataSourceReason();
    HRESULT hr = DecodeSelectionInput(value, input);
    // This code is read as a value that is no layer at all, so the message quotes its text; the
    // other failures are about the data behind a layer.
    if (hr == E_INVALIDARG) {
        BString text;
        if (value) value->GetAsText(&text);
        ErrorWithText(messages, Tool::kInLayerOrTable,
                      u"\"" + text.Str() + u"\" is no layer or table view of the map");
        return hr;
    }
    if (FAILED(hr)) {
        const std::u16string reason = TakeDataSourceReason();
        ErrorWithText(messages, Tool::kInLayerOrTable,
                      u"the data of the layer cannot be opened" + (reason.empty() ? u"" : u": " + reason));
        return hr;
    }
    // The count stays 0 for the None kind, and also when the list of selectable dimensions cannot
    // be had, so both end in the message about missing dimension information.
    ComPtr<IStringArray> selectable;
    LONG count = 0;
    if (input->kind == SelectionInputKind::DimensionInfo)
        input->info->GetDimensionCount(&count);
    else if (input->kind != SelectionInputKind::None &&
             SUCCEEDED(GetSelectableDimensions(input->name.Get(), input->workspace.Get(), selectable.Put())))
        selectable->GetCount(&count);
    // A layer with no dimension besides its own axes has no other slice to show.
    if (count == 0) {
        GPFunctionBase::SetBadParameter(vorn::kMsgNoDimensionInformation, Tool::kInLayerOrTable, messages,
                                        nullptr);
        return E_INVALIDARG;
    }
    return S_OK;
}

// Each name serves as both the code and the text shown for it. The result is null when the domain
// cannot be created, which the caller has to test.
ComPtr<ICodedValueDomain> NamesDomain(IStringArray* names) {
    ComPtr<ICodedValueDomain> domain;
    if (FAILED(AfCreateInstance(CLSID_CodedValueDomain, domain.Put()))) return {};
    LONG count = 0;
    names->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString name;
        if (SUCCEEDED(names->GetElement(i, &name))) domain->AddStringCode(name, name);
    }
    return domain;
}

// Index 0 on every dimension the slice can move along: what a table without rows asks for.
HRESULT SelectFirstValueOfEachDimension(IStringArray* names, IDimensionValueSetter* setter) {
    LONG count = 0;
    names->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString name;
        if (FAILED(names->GetElement(i, &name))) continue;
        // The first refusal ends the loop; dimensions set before it stay at index 0.
        const HRESULT hr = setter->SetIndex(name, 0);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ApplyRows(IArray* values, const SelectionInput& input, INetCDFHelper* helper, IGPMessages* messages) {
    ComPtr<IGPValue> tableValue;
    HRESULT hr = GPFunctionBase::UnpackGPValue(values, Tool::kDimensionValues, tableValue.Put());
    // The table itself could not be unpacked, so the message is a general one, not tied to a
    // parameter.
    if (FAILED(hr)) {
        ComPtr<IGPMessageService> service;
        if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
            service->AddMessage(GPMessageError, vorn::kMsgInputUnreadable, messages);
        return hr;
    }
    auto table = ComPtr<DimensionValueTable>::QueryFrom(tableValue);
    if (!table) return E_FAIL;
    LONG rows = 0;
    table->GetRowCount(&rows);
    // Rows go to the shared row code, which is told whether they select by index or by value. With
    // no rows, a layer with the selectable dimensions time and depth gets index 0 on both,
    // whatever slice it showed before.
    if (rows > 0)
        return ApplyDimensionRows(table.Get(), SelectsByIndex(values, kSelectByDimensionSelection),
                                  input.workspace.Get(), helper, input.setter.Get(), messages);
    ComPtr<IStringArray> names;
    hr = GetSelectableDimensions(input.name.Get(), input.workspace.Get(), names.Put());
    if (FAILED(hr)) return hr;
    return SelectFirstValueOfEachDimension(names.Get(), input.setter.Get());
}

HRESULT MakeConnection(IDataset* dataset, ICartoDataConnection** connection) {
    // Tested first because a raster is also an IDataset here and would otherwise take the general
    // way below.
    if (auto raster = ComPtr<IRaster2>::QueryFrom(dataset))
        return MapX::GetDataConnectionFromRaster(raster.Get(), nullptr, connection);
    return MapX::GetDataConnectionFromDataset(dataset, nullptr, connection);
}

std::u16string ErrorInfoText() {
    ComPtr<IErrorInfo> info;
    BString text;
    // GetErrorInfo hands over the thread's error object and clears it, so the text can be had
    // once: a second call for the same failure finds nothing and returns an empty string.
    if (GetErrorInfo(0, info.Put()) == S_OK && info && SUCCEEDED(info->GetDescription(&text)))
        return text.Str();
    return {};
}

// A feature layer's class-breaks or unique-value renderer, from the new feature class. A renderer that
// cannot be refreshed keeps its classes, and a warning says why: the layer shows the new slice all the same.
HRESULT RefreshFeatureLayerRenderer(IUnknown* layer, IDataset* dataset, ITrackCancel* trackCancel,
                                    IGPMessages* messages) {
    auto source = ComPtr<IFeatureRendererSource>::QueryFrom(layer);
    auto table = ComPtr<ITable>::QueryFrom(dataset);
    ComPtr<IUnknown> renderer;
    // A layer without a renderer source, data that is no table, or a missing renderer leaves
    // nothing to refresh, which is no failure.
    if (!source || !table || source->GetRenderer(renderer.Put()) != S_OK || !renderer) return S_OK;
    ComPtr<IFieldValues> values;
    HRESULT hr = TableFieldValues::Make(table.Get(), values.Put());
    if (SUCCEEDED(hr)) hr = RefreshFeatureRenderer(values.Get(), renderer.Get(), trackCancel);
    // Cancellation goes back to the caller as it is; the failures after this line become a warning
    // and S_OK.
    if (hr == E_ABORT || SUCCEEDED(hr)) return hr;
    // Read before the message service is created, since a further COM call could replace the error
    // object.
    const std::u16string reason = ErrorInfoText();
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddMessageWithTexts(
            GPMessageWarning, vorn::kMsgToolText,
            (u"the layer's renderer keeps its classes: " +
             (reason.empty() ? std::u16string(u"they cannot be computed anew") : reason))
                .c_str(),
            nullptr, messages);
    return S_OK;
}

// The new data goes into the layer, and the layer's renderer is brought up to date with it.
HRESULT ReplaceConnection(const SelectionInput& input, IDataset* dataset, ITrackCancel* trackCancel,
                          IGPMessages* messages) {
    ComPtr<ICartoDataConnection> connection;
    HRESULT hr = MakeConnection(dataset, connection.Put());
    // A call that succeeds but yields no object counts as E_FAIL, so that no caller takes a null
    // for a result. The same test recurs below for the output value and the datasets.
    if (FAILED(hr) || !connection) return FAILED(hr) ? hr : E_FAIL;
    // The data goes in before the renderer is refreshed. From here on the layer holds the new
    // slice, and a cancelled refresh does not put the old connection back.
    hr = MapX::PutDataConnectionInDataElement(input.layer.Get(), connection.Get());
    if (FAILED(hr)) return hr;
    if (input.kind == SelectionInputKind::Feature)
        return RefreshFeatureLayerRenderer(input.layer.Get(), dataset, trackCancel, messages);
    // Kinds other than Feature and Raster need the new connection alone.
    if (input.kind != SelectionInputKind::Raster) return S_OK;
    auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(input.layer);
    return RefreshRasterColorizerLabels(connection.Get(), definition.Get(), trackCancel);
}

HRESULT PackOutput(IArray* values, const SelectionInput& input, IGPUtilities* utilities) {
    auto layerDataset = ComPtr<IDataset>::QueryFrom(input.layer);
    ComPtr<IGPValue> value;
    // The output value is made from the input layer itself, so what is handed out is the same
    // layer with its new data.
    HRESULT hr = layerDataset ? utilities->MakeValueFromDataset(layerDataset.Get(), value.Put()) : E_FAIL;
    if (FAILED(hr) || !value) return FAILED(hr) ? hr : E_FAIL;
    LONG flag = 0;
    // The layer's flag is carried over to the output value; it is 0 when the layer has no such
    // part.
    if (auto part = ComPtr<ILayerDataPart>::QueryFrom(input.layer)) part->GetLayerFlag(&flag);
    if (auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(value)) output->PutFlag(flag);
    return GPFunctionBase::PackGPValue(value.Get(), values, Tool::kOutLayerOrTable);
}

// A failure after the new data was made is said as well: no run ends in silence without its output.
HRESULT Refused(HRESULT hr, const std::u16string& why, IGPMessages* messages) {
    const std::u16string reason = ErrorInfoText();
    // The system's reason follows the tool's own sentence after a colon, or is left out when there
    // is none. The HRESULT comes back unchanged, so that callers can return this call directly.
    AddReasonMessage(reason.empty() ? why : why + u": " + reason, messages);
    return hr;
}

HRESULT Handed(IArray* values, const SelectionInput& input, IGPUtilities* utilities, IGPMessages* messages) {
    const HRESULT hr = PackOutput(values, input, utilities);
    return FAILED(hr) ? Refused(hr, u"the re-sliced layer cannot be handed out", messages) : hr;
}

// The rows become a time definition and dimension filters kept by the layer, and the layer shows the
// dataset over the slices they choose.
HRESULT ExecuteDimensionInfoPath(IArray* values, const SelectionInput& input, ITrackCancel* trackCancel,
                                 IGPMessages* messages) {
    ComPtr<IUnknown> filters, time;
    // A change the host will not record is made all the same; the scope ends it on every way out.
    DataChangeScope change;
    change.Begin(input.layer.Get());
    HRESULT hr = MakeDimensionInfoSelection(values, input.info.Get(), messages, &filters, &time);
    if (FAILED(hr)) return hr;
    auto slices = ComPtr<IMultidimensionalSlices>::QueryFrom(input.dataset);
    auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(input.layer);
    if (!slices || !definition) return E_NOINTERFACE;
    ComPtr<IDataset> dataset;
    // The slices are chosen before the layer's definition is touched, so a failure here leaves its
    // filters and time definition as they were.
    hr = slices->SelectSlices(filters.Get(), time.Get(), dataset.Put());
    if (FAILED(hr) || !dataset) {
        AddReasonMessage(ErrorInfoText(), messages);
        return FAILED(hr) ? hr : E_FAIL;
    }
    definition->PutDimensionFilters(filters.Get());
    definition->PutTimeDefinition(time.Get());
    // ReplaceConnection refreshes raster labels for the Raster kind only, and with DimensionInfo
    // it would stop after the connection. The kind is changed on a copy because the caller's input
    // still describes the original.
    SelectionInput shown = input;
    shown.kind = SelectionInputKind::Raster;
    hr = ReplaceConnection(shown, dataset.Get(), trackCancel, messages);
    // E_ABORT passes without a message of its own, because ExecuteSelectByDimension reports
    // cancellation through CheckTrackCancel.
    return FAILED(hr) && hr != E_ABORT ? Refused(hr, u"the layer cannot take the new slice", messages) : hr;
}

BString LayerName(IUnknown* layer) {
    BString name;
    if (auto definition = ComPtr<ICartoDefinition>::QueryFrom(layer)) definition->GetName(&name);
    return name;
}

}  // namespace

HRESULT ValidateSelectByDimension(IArray* values, IGPMessages* messages) {
    if (values == nullptr) return E_FAIL;
    ComPtr<IGPValue> input;
    HRESULT hr = GPFunctionBase::UnpackGPValue(values, Tool::kInLayerOrTable, input.Put());
    if (FAILED(hr) || !input) return FAILED(hr) ? hr : E_FAIL;
    // Cleared before the input is looked at, so that choices belonging to a previous layer do not
    // remain when the new input is empty or cannot be decoded.
    GPFunctionBase::PutDomain(values, Tool::kDimensionValues, nullptr);
    VARIANT_BOOL empty = VARIANT_TRUE;
    input->IsEmpty(&empty);
    // An input not yet filled in is no error here; there is just nothing to check the rows
    // against.
    if (empty == VARIANT_TRUE) return S_OK;

    SelectionInput decoded;
    hr = DecodeOrReport(input.Get(), &decoded, messages);
    if (FAILED(hr)) return hr;
    if (decoded.kind == SelectionInputKind::DimensionInfo)
        return ValidateDimensionInfoRows(values, messages, decoded.info.Get());
    ComPtr<IStringArray> selectable, all;
    hr = GetSelectableDimensions(decoded.name.Get(), decoded.workspace.Get(), selectable.Put());
    if (FAILED(hr)) return E_FAIL;
    // The choice list is built from the selectable dimensions only, while the definition's full
    // list goes to the row check separately.
    GetDefinitionDimensions(decoded.name.Get(), decoded.workspace.Get(), all.Put());
    ComPtr<ICodedValueDomain> names = NamesDomain(selectable.Get());
    ComPtr<INetCDFHelper> helper;
    if (!names || FAILED(AfCreateInstance(CLSID_NetCDFHelper, helper.Put()))) return E_FAIL;
    return ValidateDimensionRows(kSelectByDimensionSelection, values, messages, decoded.workspace.Get(),
                                 helper.Get(), names.Get(), all.Get(), nullptr, nullptr);
}

HRESULT ExecuteSelectByDimension(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages) {
    ComPtr<IGPUtilities> utilities;
    HRESULT hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IGPValue> inputValue;
    hr = GPFunctionBase::UnpackGPValue(values, Tool::kInLayerOrTable, inputValue.Put());
    if (FAILED(hr) || !inputValue) return FAILED(hr) ? hr : E_FAIL;
    SelectionInput input;
    // The input is decoded and checked again, since this function takes nothing over from
    // validation.
    hr = DecodeOrReport(inputValue.Get(), &input, messages);
    if (FAILED(hr)) return hr;
    if (input.kind == SelectionInputKind::DimensionInfo) {
        hr = ExecuteDimensionInfoPath(values, input, trackCancel, messages);
        if (hr == E_ABORT) GPFunctionBase::CheckTrackCancel(trackCancel, messages);
        return FAILED(hr) ? hr : Handed(values, input, utilities.Get(), messages);
    }
    ComPtr<INetCDFHelper> helper;
    hr = AfCreateInstance(CLSID_NetCDFHelper, helper.Put());
    if (FAILED(hr)) return hr;
    // Has to come before CreateDataset, which works from the layer's definition; a failing row
    // also ends the run here, before the layer's data is replaced.
    hr = ApplyRows(values, input, helper.Get(), messages);
    if (FAILED(hr)) return hr;

    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(input.workspace);
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(input.workspace);
    if (!exporter || !creator) return E_NOINTERFACE;
    // Given to the workspace before the dataset is created, so that the creation can see a
    // cancellation and write its own messages.
    exporter->SetTrackCancel(trackCancel);
    exporter->SetMessages(messages);
    auto definition = ComPtr<ILayerDefinition>::QueryFrom(input.name);
    if (!definition) return E_NOINTERFACE;
    ComPtr<IDataset> dataset;
    // Placed right before the creation, so that a reason left by applying the rows is not reported
    // as the creation's.
    ForgetDataSourceReason();
    hr = creator->CreateDataset(LayerName(input.layer.Get()), definition.Get(), dataset.Put());
    if (FAILED(hr) || !dataset) {
        AddDataSourceReason(messages);
        return FAILED(hr) ? hr : E_FAIL;
    }
    hr = ReplaceConnection(input, dataset.Get(), trackCancel, messages);
    // Tested ahead of the general failure because E_ABORT is a failure code too: Refused would
    // otherwise tell a user who cancelled that the layer cannot take the slice.
    if (hr == E_ABORT) {
        GPFunctionBase::CheckTrackCancel(trackCancel, messages);
        return hr;
    }
    if (FAILED(hr)) return Refused(hr, u"the layer cannot take the new slice", messages);
    return Handed(values, input, utilities.Get(), messages);
}
