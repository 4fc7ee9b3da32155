/*
 * Runs the two tools that build a feature layer or a table view from a NetCDF file.
 * ExecuteTableTool opens the workspace, reads the parameters into a TableChoice, turns that into a
 * layer definition, applies the dimension rows to it and has the workspace create the dataset; the
 * result is then wrapped as a layer or view and packed into the output parameter. The order
 * matters: the coordinate checks need the chosen variables, and the rows need a definition to be
 * set on. TableToolShape supplies the parameter indexes, and its HasShape() decides between the
 * two branches.
 */
#include <memory>

#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/layer_tools/TableToolWork.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/carto/ILayer.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/ITable.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/ClassTable.h"

namespace {

// Does nothing when there is no message object or the service cannot be created, so the caller has
// to return its own failure code as well.
void AddMessage(IGPMessages* messages, LONG number) {
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddMessage(GPMessageError, number, messages);
}

// The texts of a multivalue parameter, in order, as a string array; a failure when it cannot be read.
HRESULT ReadList(IArray* values, LONG index, ComPtr<IStringArray>* list) {
    ComPtr<IGPValue> value;
    HRESULT hr = UnpackGPValueUnique(values, index, value.Put(), nullptr);
    if (FAILED(hr)) return hr;
    hr = AfCreateInstance(CLSID_StringArray, list->Put());
    if (FAILED(hr)) return hr;
    auto multi = ComPtr<IMultiValue>::QueryFrom(value);
    LONG count = 0;
    // A value that is not a multivalue leaves the count at 0 and yields an empty list with S_OK.
    if (multi) multi->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> element;
        BString text;
        if (SUCCEEDED(multi->GetValue(i, element.Put())) && element) element->GetAsText(&text);
        // Blank entries are dropped, so a position in the list need not be the position in the
        // parameter: "a", "", "b" becomes "a", "b".
        if (!text.IsEmpty()) (*list)->Add(text);
    }
    return S_OK;
}

// The parameters as read by ReadChoice. x, y, z and m stay empty for a table view; `name` is the
// output parameter's text and names both the definition and the new dataset.
struct TableChoice {
    ComPtr<IStringArray> variables, rows;
    BString x, y, z, m, name;
};

// x, y, z and m, each checked against every chosen variable, as validation checks them; the data source's
// reason names the variable at fault.
HRESULT ReadShape(const TableToolShape& shape, IArray* values, INetCDFWorkspace* workspace,
                  INetCDFHelper* helper, IGPMessages* messages, TableChoice* choice) {
    // Pairs each parameter index with the field it fills. std::addressof gives the BString's own
    // address even if the class overloads the & operator. The order here also decides which
    // coordinate is reported first when several are wrong.
    const std::pair<LONG, BString*> parts[] = {{shape.x, std::addressof(choice->x)},
                                               {shape.y, std::addressof(choice->y)},
                                               {shape.z, std::addressof(choice->z)},
                                               {shape.m, std::addressof(choice->m)}};
    LONG count = 0;
    choice->variables->GetCount(&count);
    for (const auto& [index, text] : parts) {
        BString& value = *text;
        // A coordinate that cannot be read stops the run for x and y, but not for z and m, which
        // are optional.
        if (!GPFunctionBase::GetBSTRValue(values, index, &value) && index != shape.z && index != shape.m)
            return E_FAIL;
        if (text->IsEmpty()) continue;
        for (LONG i = 0; i < count; ++i) {
            BString variable;
            choice->variables->GetElement(i, &variable);
            // Cleared before each test so that the reason added below belongs to this variable and
            // not to an earlier call.
            ForgetDataSourceReason();
            if (SUCCEEDED(helper->CheckXYVariable(workspace, variable, *text))) continue;
            ComPtr<IGPMessageService> service;
            if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
                service->AddParameterMessage(GPMessageError, vorn::kMsgDimensionNotUsable, *text, index,
                                             messages);
            AddDataSourceReason(messages);
            // The first unusable pair ends the run. With x tested against variables A and B and B
            // refusing it, B's reason is reported and y is not looked at.
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT MakeDefinition(const TableToolShape& shape, INetCDFWorkspace* workspace, const TableChoice& choice,
                       ComPtr<ILayerDefinition>* out) {
    auto source = DataSourceNameOf(workspace);
    ComPtr<ILayerDefinition> definition;
    // The class created here and the settings interface queried below must agree, so both follow
    // HasShape().
    HRESULT hr = AfCreateInstance(
        shape.HasShape() ? CLSID_NetCDFFeatureLayerDefinition : CLSID_NetCDFTableViewDefinition,
        definition.Put());
    if (FAILED(hr)) return hr;
    hr = definition->SetDataSource(source.Get());
    if (SUCCEEDED(hr)) hr = definition->PutName(choice.name);
    if (FAILED(hr)) return hr;
    // The feature branch sets coordinates besides variables and row dimensions; the table branch
    // has no coordinates to set. `out` is assigned after this, so a failed build hands nothing to
    // the caller.
    if (shape.HasShape()) {
        auto settings = ComPtr<INetCDFFeatureSettings>::QueryFrom(definition);
        if (!settings) return E_NOINTERFACE;
        settings->SetVariables(choice.variables.Get());
        settings->SetXVariable(choice.x);
        settings->SetYVariable(choice.y);
        settings->SetRowDimensions(choice.rows.Get());
        settings->SetZVariable(choice.z);
        settings->SetMVariable(choice.m);
    } else {
        auto settings = ComPtr<INetCDFTableSettings>::QueryFrom(definition);
        if (!settings) return E_NOINTERFACE;
        settings->SetVariables(choice.variables.Get());
        settings->SetRowDimensions(choice.rows.Get());
    }
    *out = definition;
    return S_OK;
}

// The feature layer over the new feature class, packed into the output parameter.
HRESULT OutputFeatureLayer(const TableToolShape& shape, IArray* values, IGPUtilities* utilities,
                           IDataset* featureClass, const BString& name) {
    // This value describes the feature class through its shape type and is attached to the layer
    // value near the end. The shape type stays 0 when the dataset offers no properties.
    ComPtr<IGPValue> classValue;
    if (SUCCEEDED(AfCreateInstance(CLSID_FeatureClassValue, classValue.Put()))) {
        LONG shapeType = 0;
        if (auto properties = ComPtr<IDatasetProperties>::QueryFrom(featureClass))
            properties->GetShapeType(&shapeType);
        if (auto described = ComPtr<IFeatureClassValue>::QueryFrom(classValue))
            described->PutShapeType(shapeType);
    }
    auto layerMaker = ComPtr<IGPUtilitiesEx>::QueryFrom(utilities);
    ComPtr<IUnknown> layer;
    // A missing IGPUtilitiesEx becomes E_NOINTERFACE and leaves through the next line, so later
    // uses of `layerMaker` need no test of their own.
    HRESULT hr = layerMaker ? layerMaker->CreateLayer(featureClass, 0, name, 0, layer.Put()) : E_NOINTERFACE;
    if (FAILED(hr)) return hr;
    auto layerDataset = ComPtr<IDataset>::QueryFrom(layer);
    if (!layerDataset) return E_FAIL;
    GPFunctionBase::AddLayerDescription(nullptr, name, layerDataset.Get());
    ComPtr<IGPValue> value;
    hr = utilities->MakeValueFromDataset(layerDataset.Get(), value.Put());
    // Success without a value is treated as failure, since there would be nothing to pack.
    if (FAILED(hr) || !value) return FAILED(hr) ? hr : E_FAIL;
    layerMaker->RegisterOutputDataset(layerDataset.Get(), 0);
    if (auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(value)) {
        output->PutFlag(0);
        output->PutDataElement(classValue.Get());
    }
    // Packing comes last, so this function leaves the output parameter as it was if an earlier
    // step returns a failure.
    return GPFunctionBase::PackGPValue(value.Get(), values, shape.output);
}

// The table view over the new table, packed into the output parameter.
HRESULT OutputTableView(const TableToolShape& shape, IArray* values, IGPUtilities* utilities, IDataset* table,
                        const BString& name) {
    // Follows the same steps as OutputFeatureLayer, but makes the value from a table view and
    // attaches no feature class description.
    auto layerMaker = ComPtr<IGPUtilitiesEx>::QueryFrom(utilities);
    ComPtr<IUnknown> view;
    HRESULT hr = layerMaker ? layerMaker->MakeTableView(table, 0, name, view.Put()) : E_NOINTERFACE;
    if (FAILED(hr)) return hr;
    auto viewDataset = ComPtr<IDataset>::QueryFrom(view);
    if (!viewDataset) return E_FAIL;
    ComPtr<IGPValue> value;
    hr = utilities->MakeValueFromTableView(viewDataset.Get(), value.Put());
    if (FAILED(hr) || !value) return FAILED(hr) ? hr : E_FAIL;
    if (auto output = ComPtr<IGPTableViewOutputValue>::QueryFrom(value)) output->PutFlag(VARIANT_TRUE);
    layerMaker->RegisterOutputDataset(viewDataset.Get(), 0);
    return GPFunctionBase::PackGPValue(value.Get(), values, shape.output);
}

// Steps up to the definition: the parameters' texts, checked as validation checks them.
HRESULT ReadChoice(const TableToolShape& shape, IArray* values, INetCDFWorkspace* workspace,
                   INetCDFHelper* helper, IGPMessages* messages, TableChoice* choice) {
    // The variables have to be read first: ReadShape tests each coordinate against this list, and
    // an empty list would let every coordinate pass untested.
    HRESULT hr = ReadList(values, shape.variables, &choice->variables);
    if (SUCCEEDED(hr)) hr = ReadList(values, shape.rowDimensions, &choice->rows);
    if (FAILED(hr)) {
        AddMessage(messages, vorn::kMsgInputUnreadable);
        return hr;
    }
    if (shape.HasShape()) {
        // ReadShape has already reported an unusable coordinate with its reason, so the failure is
        // passed on without a further message.
        hr = ReadShape(shape, values, workspace, helper, messages, choice);
        if (FAILED(hr)) return hr;
    }
    ComPtr<IGPValue> output;
    hr = GPFunctionBase::UnpackGPValue(values, shape.output, output.Put());
    if (FAILED(hr) || !output) {
        AddMessage(messages, vorn::kMsgInputUnreadable);
        return FAILED(hr) ? hr : E_FAIL;
    }
    output->GetAsText(&choice->name);
    // A dimension that makes rows runs over its positions, while one in the dimension value table
    // is held at a chosen position, so one dimension cannot be in both parameters.
    hr = CheckParametersDisjoint(values, shape.rowDimensions, shape.rules.tableIndex);
    if (FAILED(hr)) {
        ComPtr<IGPMessageService> service;
        if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
            service->AddMessageWithTexts(GPMessageError, vorn::kMsgDimensionInBothParameters,
                                         u"Row Dimensions", u"Dimension Values", messages);
        return hr;
    }
    return S_OK;
}

}  // namespace

// Everything that can be refused from the parameters alone is checked before CreateDataset, so a
// bad choice ends the run before a dataset is asked for.
HRESULT ExecuteTableTool(const TableToolShape& shape, IArray* values, ITrackCancel* trackCancel,
                         IGPMessages* messages) {
    ComPtr<IGPUtilities> utilities;
    HRESULT hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
    if (FAILED(hr)) return hr;
    ComPtr<INetCDFWorkspace> workspace;
    hr = OpenInputWorkspace(values, shape.file, messages, &workspace);
    if (FAILED(hr)) return hr;
    ComPtr<INetCDFHelper> helper;
    hr = AfCreateInstance(CLSID_NetCDFHelper, helper.Put());
    if (FAILED(hr)) return hr;
    // Both interfaces belong to the one workspace: the exporter carries the cancel tracker and
    // messages, the creator makes the dataset. Testing them here avoids reading the parameters for
    // a workspace that cannot do the work.
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(workspace);
    if (!exporter || !creator) return E_NOINTERFACE;

    TableChoice choice;
    hr = ReadChoice(shape, values, workspace.Get(), helper.Get(), messages, &choice);
    if (FAILED(hr)) return hr;
    ComPtr<IGPValue> tableValue;
    // Every row, in order: the definition keeps the later of two choices for one dimension.
    hr = GPFunctionBase::UnpackGPValue(values, shape.rules.tableIndex, tableValue.Put());
    if (FAILED(hr)) {
        AddMessage(messages, vorn::kMsgInputUnreadable);
        return hr;
    }
    auto table = ComPtr<DimensionValueTable>::QueryFrom(tableValue);
    if (!table) return E_FAIL;
    ComPtr<ILayerDefinition> definition;
    hr = MakeDefinition(shape, workspace.Get(), choice, &definition);
    if (FAILED(hr)) return hr;
    // The setter is another interface of the same definition, so the rows applied through it are
    // part of what CreateDataset receives.
    auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
    if (!setter) return E_NOINTERFACE;
    hr = ApplyDimensionRows(table.Get(), SelectsByIndex(values, shape.rules), workspace.Get(), helper.Get(),
                            setter.Get(), messages);
    if (FAILED(hr)) return hr;

    // The tracker belongs to this run. Both returns after this point set it back to null, and a
    // new early return added below must do the same, or the exporter would keep a tracker from a
    // finished run.
    exporter->SetTrackCancel(trackCancel);
    exporter->SetMessages(messages);
    ComPtr<IDataset> dataset;
    // Drops older reasons so that a failed creation is explained by its own.
    ForgetDataSourceReason();
    hr = creator->CreateDataset(choice.name, definition.Get(), dataset.Put());
    if (FAILED(hr) || !dataset) {
        // A dataset that did not come about is a failure, whatever the result said.
        AddMessage(messages, vorn::kMsgOutputNotCreated);
        AddDataSourceReason(messages);
        exporter->SetTrackCancel(nullptr);
        return FAILED(hr) ? hr : E_FAIL;
    }
    // Unpacked again because ReadChoice kept the output's text and not the value that
    // CheckOutputValue needs. A missing value becomes E_FAIL and skips the wrapping step.
    ComPtr<IGPValue> output;
    GPFunctionBase::UnpackGPValue(values, shape.output, output.Put());
    hr = output ? utilities->CheckOutputValue(output.Get()) : E_FAIL;
    if (SUCCEEDED(hr))
        hr = shape.HasShape() ? OutputFeatureLayer(shape, values, utilities.Get(), dataset.Get(), choice.name)
                              : OutputTableView(shape, values, utilities.Get(), dataset.Get(), choice.name);
    exporter->SetTrackCancel(nullptr);
    return hr;
}
