/*
 * Makes a raster layer from one slice of a remote data set. ExecuteOPeNDAPLayer opens the full
 * data set, turns the table rows into ranges of positions, writes those into a constraint
 * expression and opens the data set again through it; definition and layer are built over this
 * second, smaller data set. Positions therefore change their meaning midway: before the second
 * open they count from the start of the full dimension, afterwards from the start of the row's
 * range. The candidate lists left by validation are cut down in between, so that SetRowIndexes
 * searches lists that match the slice.
 */
#include "module/layer_tools/DimensionValueIndex.h"
#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/layer_tools/OPeNDAPLayerValidation.h"
#include "module/layer_tools/OpenDapConstraint.h"
#include "module/layer_tools/RasterLayerDefinition.h"
#include "module/layer_tools/RasterLayerValidation.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/ClassTable.h"

namespace {

using Tool = GPMakeOPeNDAPRasterLayer;

// Without a message collector, or when the service cannot be created, the message is dropped; the
// caller's return code then carries the failure alone.
void AddMessage(IGPMessages* messages, LONG number) {
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddMessage(GPMessageError, number, messages);
}

// An error of the run with its reason; E_FAIL to return.
HRESULT Refuse(IGPMessages* messages, const std::u16string& reason) {
    AddReasonMessage(reason, messages);
    return E_FAIL;
}

// A cell that cannot be read gives the same empty text as an empty cell. Column 0 holds the
// dimension, 1 the start and 2 the end.
BString CellText(DimensionValueTable* table, LONG row, LONG column) {
    ComPtr<IGPValue> cell;
    BString text;
    if (SUCCEEDED(table->GetValue(row, column, cell.Put())) && cell) cell->GetAsText(&text);
    return text;
}

// Rows count from 0 in the code and from 1 for the user: row 0 is shown as "row 1".
std::u16string RowName(LONG row) {
    return u"dimension values, row " + String().Format(u"%d", row + 1).Str() + u": ";
}

// The positions of one row along its dimension of the unconstrained data set. Validation has checked the
// texts; a data set that changed since, or a row validation never saw, is refused here.
HRESULT ReadSelection(DimensionValueTable* table, LONG row, bool byIndex, INetCDFWorkspace* workspace,
                      IGPMessages* messages, DimensionSelection* selection) {
    const BString d = CellText(table, row, 0), start = CellText(table, row, 1), end = CellText(table, row, 2);
    selection->dimension = String(d);
    // By index, the texts already are positions. By value, each text is looked up along the
    // dimension, and a negative position means it was not found; when both are missing, the
    // message names the start.
    if (byIndex) {
        selection->startIndex = String(start).AsLong();
        selection->endIndex = String(end).AsLong();
    } else {
        selection->startIndex = DimensionValuePosition(workspace, d, start);
        selection->endIndex = DimensionValuePosition(workspace, d, end);
        if (selection->startIndex < 0 || selection->endIndex < 0)
            return Refuse(messages, RowName(row) + d.Str() + u" has no value " +
                                        (selection->startIndex < 0 ? start : end).Str());
    }
    LONG size = 0;
    if (FAILED(workspace->GetDimensionSize(d, &size)))
        return Refuse(messages, RowName(row) + u"the data set has no dimension " + d.Str());
    const LONG first = selection->startIndex, last = selection->endIndex;
    // Both ends are inclusive. With a size of 10, 3 to 7 passes, while 7 to 3 and 3 to 10 are
    // refused. Order is judged by position, not by value, so on a dimension whose values fall the
    // start has to be the larger value. A size of 0 admits no range.
    if (first >= 0 && last < size && first <= last) return S_OK;
    String range;
    range.Format(u"positions %d to %d are no range of %s (0 to %d)", first, last, d.Get(), size - 1);
    return Refuse(messages, RowName(row) + range.Str());
}

// The parameters as read while the full data set is open; they are used again for the definition
// and the row indexes on the slice. byIndex tells whether the row texts are positions or values.
struct Choice {
    BString variable, x, y, layerName;
    VARIANT_BOOL yFlag = VARIANT_FALSE;
    String code;
    bool byIndex = false;
};

HRESULT ReadChoice(IArray* values, INetCDFHelper* helper, INetCDFWorkspace* workspace, Choice* choice) {
    // These three names are required. The output is not: when it cannot be read, layerName stays
    // empty and the run goes on.
    if (!GPFunctionBase::GetBSTRValue(values, Tool::kVariable, &choice->variable) ||
        !GPFunctionBase::GetBSTRValue(values, Tool::kXDimension, &choice->x) ||
        !GPFunctionBase::GetBSTRValue(values, Tool::kYDimension, &choice->y))
        return E_FAIL;
    helper->GetYDimensionFlag(workspace, choice->y, &choice->yFlag);
    ComPtr<IGPValue> output;
    if (SUCCEEDED(GPFunctionBase::UnpackGPValue(values, Tool::kOutRasterLayer, output.Put())) && output)
        output->GetAsText(&choice->layerName);
    choice->byIndex = SelectsByIndex(values, kOpenDapSelection);
    return GetCodedParameterValue(values, Tool::kCellRegistration, &choice->code);
}

// No band dimension. The extent is the user's to see; the layer covers the grid the server sends.
HRESULT MakeDefinition(IUnknown* workspace, const Choice& choice, ComPtr<ILayerDefinition>* out) {
    // The workspace handed in is the constrained one, so the definition names the slice as its
    // data source and not the full data set.
    return MakeRasterLayerDefinition(
        workspace,
        {.variableText =
             String().Format(u"%s = %s", String(choice.variable).c_str(), choice.code.c_str()).ToBString(),
         .x = choice.x,
         .y = choice.y,
         .band = BString(u""),
         .yFlag = choice.yFlag},
        out);
}

// The constrained data set, opened as the tool's input is; 271 with the reason when it does not open.
HRESULT OpenConstrained(const String& expression, IGPMessages* messages, ComPtr<INetCDFWorkspace>* out) {
    ComPtr<INetCDFWorkspaceFactory> factory;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> object;
    // Drops a reason left by an earlier call, so that the one added on failure belongs to this
    // open.
    ForgetDataSourceReason();
    hr = factory->Open(expression.ToBString(), 0, object.Put());
    *out = ComPtr<INetCDFWorkspace>::QueryFrom(object);
    // An object that opens but offers no INetCDFWorkspace counts as a failure too, so the caller
    // can rely on *out after S_OK.
    if (SUCCEEDED(hr) && *out) return S_OK;
    AddMessage(messages, vorn::kMsgInputUnreadable);
    AddDataSourceReason(messages);
    return FAILED(hr) ? hr : E_FAIL;
}

// One index per row on the constrained data set, which starts at each row's start.
HRESULT SetRowIndexes(DimensionValueTable* table, const Choice& choice, INetCDFWorkspace* constrained,
                      const DimensionValueLists& lists, IDimensionValueSetter* setter,
                      IGPMessages* messages) {
    LONG rows = 0;
    table->GetRowCount(&rows);
    for (LONG r = 0; r < rows; ++r) {
        const BString d = CellText(table, r, 0), start = CellText(table, r, 1);
        // There is no bounds check here: the caller has made sure that there are at least as many
        // lists as rows.
        const std::vector<std::string>& list = lists[static_cast<size_t>(r)];
        // By index the answer is always 0, because the slice begins at the row's start: for a row
        // of 3 to 7, position 3 of the full dimension is position 0 of the slice. By value, the
        // start is searched for with the trimmed list. An empty list by index means that the
        // trimmed range held no candidates, and the row is refused.
        const LONG index =
            choice.byIndex ? (list.empty() ? -1 : 0) : FindDimensionValueIndex(constrained, d, start, list);
        if (index < 0)
            return Refuse(messages, RowName(r) + u"the server's slice holds no value " + start.Str() +
                                        u" of " + d.Str());
        HRESULT hr = setter->SetIndex(d, index);
        if (FAILED(hr)) return Refuse(messages, RowName(r) + u"the slice has no dimension " + d.Str());
    }
    return S_OK;
}

}  // namespace

// Needs lists from a fresh validation for each run, since they are trimmed in place by positions
// of the full dimension. Trimming a list of ten to 3 to 7 leaves five entries; trimming those by 3
// to 7 again would leave only two.
HRESULT ExecuteOPeNDAPLayer(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages,
                            DimensionValueLists* lists) {
    if (lists == nullptr) return E_POINTER;
    ComPtr<INetCDFWorkspace> workspace;
    HRESULT hr = OpenInputWorkspace(values, Tool::kInOpenDapUrl, messages, &workspace);
    if (FAILED(hr)) return hr;
    ComPtr<INetCDFHelper> helper;
    hr = AfCreateInstance(CLSID_NetCDFHelper, helper.Put());
    if (FAILED(hr)) return hr;
    Choice choice;
    if (FAILED(ReadChoice(values, helper.Get(), workspace.Get(), &choice)))
        return Refuse(messages, u"the variable, x and y dimensions or cell registration cannot be read");

    ComPtr<IGPValue> tableValue;
    hr = GPFunctionBase::UnpackGPValue(values, Tool::kDimensionValues, tableValue.Put());
    if (FAILED(hr)) {
        AddMessage(messages, vorn::kMsgInputUnreadable);
        return hr;
    }
    auto table = ComPtr<DimensionValueTable>::QueryFrom(tableValue);
    if (!table) return Refuse(messages, u"the dimension values are not a table");
    LONG rows = 0;
    table->GetRowCount(&rows);
    // The rows' candidates come from validation; without them no row's place on the slice can be told.
    if (static_cast<size_t>(rows) > lists->size())
        return Refuse(messages,
                      u"the tool's parameters were not validated before it ran: its table rows "
                      u"have no candidate values");

    std::vector<DimensionSelection> selections(static_cast<size_t>(rows));
    for (LONG r = 0; r < rows; ++r) {
        hr = ReadSelection(table.Get(), r, choice.byIndex, workspace.Get(), messages,
                           &selections[static_cast<size_t>(r)]);
        if (FAILED(hr)) return hr;
        // Follows the range check, so only a range that lies within the dimension trims the list.
        // After 3 to 7, the old entry 3 is entry 0, just as on the slice.
        TrimDimensionValueList(lists, r, selections[static_cast<size_t>(r)]);
    }
    BString url;
    // The URL for the expression comes from the opened data set's own name, not from the parameter
    // text.
    auto name = ComPtr<IWorkspaceName>::QueryFrom(workspace);
    if (!name || FAILED(name->GetPathName(&url))) return E_FAIL;
    String expression;
    hr = BuildOpenDapConstraint(workspace.Get(), String(url), choice.variable, choice.x, choice.y, selections,
                                &expression);
    if (FAILED(hr)) return Refuse(messages, u"the data set has no variable " + choice.variable.Str());
    // Nothing below needs the full data set: the Y flag, the positions, the URL and the variable's
    // dimensions have been taken from it. This reference is given up before the second open.
    workspace = nullptr;

    ComPtr<INetCDFWorkspace> constrained;
    hr = OpenConstrained(expression, messages, &constrained);
    if (FAILED(hr)) return hr;
    ComPtr<ILayerDefinition> definition;
    hr = MakeDefinition(constrained.Get(), choice, &definition);
    if (FAILED(hr)) return hr;
    auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
    if (!setter) return E_NOINTERFACE;
    // Has to come after the second open and the trimming, and before the output is created,
    // because the data set is made from this definition.
    hr = SetRowIndexes(table.Get(), choice, constrained.Get(), *lists, setter.Get(), messages);
    if (FAILED(hr)) return hr;
    return CreateRasterLayerOutput(constrained.Get(), definition.Get(), choice.layerName, values,
                                   Tool::kOutRasterLayer, trackCancel, messages);
}
