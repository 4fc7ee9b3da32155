/*
 * Checks the parameters of the feature layer and table view tools while they are being filled in,
 * and offers the choices for each. ValidateTableToolParameters opens the file, then
 * CheckVariables, CheckShape and CheckRows run in that order over one shared Choice: the first
 * fills in the chosen variables and the other two build on them. The checks also talk through the
 * messages, since a problem already on a parameter makes later checks that depend on it stand
 * back. Problems with the user's input are put on the parameter as messages, and the HRESULT is
 * mostly left for failures of the machinery.
 */
#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"
#include "module/layer_tools/GPMakeNetCDFTableView.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/layer_tools/ProposeOutputName.h"
#include "module/layer_tools/TableToolWork.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/NameLookup.h"
#include "platform/runtime/ClassTable.h"

#include "module/layer_tools/ValidationHelpers.h"
using Feature = GPMakeNetCDFFeatureLayer;
using View = GPMakeNetCDFTableView;

const TableToolShape kFeatureLayerShape = {
    .rules = kFeatureLayerSelection,
    .file = Feature::kInNetCDFFile,
    .variables = Feature::kVariables,
    .output = Feature::kOutFeatureLayer,
    .rowDimensions = Feature::kRowDimensions,
    .x = Feature::kXVariable,
    .y = Feature::kYVariable,
    .z = Feature::kZVariable,
    .m = Feature::kMVariable,
};
// A table view has no coordinate parameters, so -1 fills those four places. Code that uses them as
// indexes has to stay behind a HasShape() test.
const TableToolShape kTableViewShape = {
    .rules = kTableViewSelection,
    .file = View::kInNetCDFFile,
    .variables = View::kVariables,
    .output = View::kOutTableView,
    .rowDimensions = View::kRowDimensions,
    .x = -1,
    .y = -1,
    .z = -1,
    .m = -1,
};

namespace {

// Each text serves as both the code and its display name. The result is null when the domain
// cannot be created, and CheckRows tests for that.
ComPtr<ICodedValueDomain> CodedDomain(const std::vector<BString>& codes) {
    ComPtr<ICodedValueDomain> domain;
    if (FAILED(AfCreateInstance(CLSID_CodedValueDomain, domain.Put())) || !domain) return domain;
    for (const BString& code : codes) domain->AddStringCode(code, code);
    return domain;
}

void PutCodes(IArray* values, LONG index, const std::vector<BString>& codes) {
    auto domain = CodedDomain(codes);
    GPFunctionBase::PutDomain(values, index, ComPtr<IGPDomain>::QueryFrom(domain).Get());
}

std::vector<BString> ListTexts(IGPValue* value) {
    std::vector<BString> texts;
    auto list = ComPtr<IMultiValue>::QueryFrom(value);
    LONG count = 0;
    if (list) list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> element;
        BString text;
        if (SUCCEEDED(list->GetValue(i, element.Put())) && element) element->GetAsText(&text);
        // Blank entries are dropped, so front() on the result is the first entry with text, and an
        // empty vector means nothing was chosen.
        if (!text.IsEmpty()) texts.push_back(std::move(text));
    }
    return texts;
}

// The names go to NameLookup as UTF-8, so its matching rule decides what counts as the same name
// here.
bool Contains(const std::vector<BString>& names, const BString& wanted) {
    std::vector<std::string> narrow;
    for (const BString& name : names) narrow.push_back(name.Utf8());
    return NameLookup::Find(narrow, wanted.Utf8()).Found();
}

// Tells whether later checks may go ahead. No message object or no message on the parameter counts
// as no problem; a message whose type cannot be read counts as one, as does a warning or an error.
bool HoldsOnlyInformation(IGPMessages* messages, LONG index) {
    ComPtr<IGPMessage> message;
    LONG level = 0;
    if (messages == nullptr || messages->GetParameterMessage(index, message.Put()) != S_OK || !message)
        return true;
    return SUCCEEDED(message->GetType(&level)) && level == GPMessageInformative;
}

// What validation finds of the chosen variables.
struct Choice {
    // The workspace, helper, exporter and fileVariables must be set before CheckVariables runs; it
    // fills in the remaining members.
    ComPtr<INetCDFWorkspace> workspace;
    ComPtr<INetCDFHelper> helper;
    ComPtr<INetCDFExporter> exporter;
    std::vector<BString> fileVariables;
    ComPtr<IGPValue> variableValue;
    std::vector<BString> variables;
    // The variable the others are measured against; empty when none is chosen.
    BString first;
};

// The choices of "variable" (the variables that can stand with the first one), and an error naming each
// chosen variable the file lacks or that cannot stand with the first.
void CheckVariables(const TableToolShape& shape, IArray* values, IGPMessages* messages, Choice* c) {
    UnpackGPValueUnique(values, shape.variables, c->variableValue.Put(), nullptr);
    c->variables = ListTexts(c->variableValue.Get());
    c->first = c->variables.empty() ? BString() : c->variables.front();
    // Without a first variable, everything in the file is on offer. Once one is chosen, the list
    // shrinks to what the exporter finds compatible with it.
    std::vector<BString> candidates = c->fileVariables;
    if (!c->first.IsEmpty()) {
        ComPtr<IStringArray> all, compatible;
        AfCreateInstance(CLSID_StringArray, all.Put());
        for (const BString& name : c->fileVariables)
            if (all) all->Add(name);
        c->exporter->GetCompatibleVariables(all.Get(), c->first, compatible.Put());
        candidates = StringArrayTexts(compatible.Get());
    }
    // An empty candidate list does not replace the choices the parameter already has.
    if (!candidates.empty()) PutCodes(values, shape.variables, candidates);
    for (const BString& variable : c->variables) {
        // Tested before compatibility so that a misspelt name is called absent rather than
        // incompatible. If the file holds tas, pr and area and only tas and pr are compatible,
        // choosing tas and area gives the second error, while tas and xyz gives this one.
        if (!Contains(c->fileVariables, variable)) {
            AddParameterErrorText(messages, shape.variables, u"the file has no variable " + variable.Str());
            return;
        }
        if (!Contains(candidates, variable)) {
            AddParameterErrorText(messages, shape.variables,
                                  u"variable " + variable.Str() + u" does not have the dimensions of " +
                                      c->first.Str() + u", so the two cannot share rows");
            return;
        }
    }
    // Reached when every chosen variable passed, and also when none is chosen; the caller puts the
    // "required" error on after the other checks.
    ClearParameterMessage(values, shape.variables, messages);
}

// An error on the parameter unless `coordinate` can give points of every chosen variable; the data
// source's reason names the variable at fault.
bool CheckCoordinate(IArray* values, IGPMessages* messages, const Choice& c, LONG index, LONG number) {
    const BString coordinate = ParameterText(values, index);
    // An empty coordinate passes without touching its message, so optional z and m may be left
    // blank.
    if (coordinate.IsEmpty()) return true;
    for (const BString& variable : c.variables) {
        // Cleared for each variable so that the reason added on failure comes from this test.
        ForgetDataSourceReason();
        if (FAILED(c.helper->CheckXYVariable(c.workspace.Get(), variable, coordinate))) {
            ComPtr<IGPMessageService> service;
            if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
                service->AddParameterMessage(GPMessageError, number, coordinate, index, messages);
            AddDataSourceReason(messages);
            return false;
        }
    }
    // Removes an error left from an earlier choice once the coordinate suits every chosen
    // variable.
    ClearParameterMessage(values, index, messages);
    return true;
}

// kMsgDuplicateDimensionParameter on both parameters when they name one variable (without regard to case),
// tested only while neither shows a problem.
void CheckDistinct(IArray* values, IGPMessages* messages, LONG a, LONG b) {
    if (!HoldsOnlyInformation(messages, a) || !HoldsOnlyInformation(messages, b)) return;
    const BString first = ParameterText(values, a), second = ParameterText(values, b);
    // The comparison ignores case, so "Lon" and "lon" clash; two empty parameters do not.
    if (first.IsEmpty() || second.IsEmpty() || first.CompareNoCase(second.View()) != 0) return;
    GPFunctionBase::ReplaceBadParameter(messages, a, GPMessageError, vorn::kMsgDuplicateDimensionParameter,
                                        nullptr);
    GPFunctionBase::ReplaceBadParameter(messages, b, GPMessageError, vorn::kMsgDuplicateDimensionParameter,
                                        nullptr);
}

void CheckShape(const TableToolShape& shape, IArray* values, IGPMessages* messages, const Choice& c) {
    ComPtr<IStringArray> dimensions, candidates;
    c.workspace->GetVariableDimensions(c.first, dimensions.Put());
    BString x, y;
    // Requires exactly S_OK, so a success code such as S_FALSE proposes nothing. The defaults are
    // synced before the checks below read x and y.
    if (!c.first.IsEmpty() &&
        c.exporter->GetDefaultXYDimensions(c.first, dimensions.Get(), kPointCoordinates, &x, &y) == S_OK) {
        SyncStringParameter(values, shape.x, x, TRUE);
        SyncStringParameter(values, shape.y, y, TRUE);
    }
    // The choices come from the first variable alone, while CheckCoordinate tests against all
    // chosen ones, so a coordinate on offer can still be refused.
    c.helper->GetXYVariables(c.workspace.Get(), c.first, candidates.Put());
    const std::vector<BString> coordinates = StringArrayTexts(candidates.Get());
    for (LONG index : {shape.x, shape.y, shape.z, shape.m}) PutCodes(values, index, coordinates);
    // With no variable, or with a problem on the variables, coordinate errors would only be a
    // consequence of that, so they are not tested.
    if (c.variables.empty() || !HoldsOnlyInformation(messages, shape.variables)) return;
    CheckCoordinate(values, messages, c, shape.x, vorn::kMsgDimensionNotUsable);
    CheckCoordinate(values, messages, c, shape.y, vorn::kMsgDimensionNotUsable);
    // Must follow the checks of x and y, because it reads the messages they leave. The pairs
    // compared are x with y and z with m; x is not compared with z.
    CheckDistinct(values, messages, shape.x, shape.y);
    CheckCoordinate(values, messages, c, shape.z, vorn::kMsgNotAChoice);
    CheckCoordinate(values, messages, c, shape.m, vorn::kMsgNotAChoice);
    CheckDistinct(values, messages, shape.z, shape.m);
}

// The row dimensions offered (those every chosen variable has), an error naming one that is not, and the
// rows of "dimension_values".
HRESULT CheckRows(const TableToolShape& shape, IArray* values, IGPMessages* messages, const Choice& c) {
    ComPtr<IGPValue> rowValue;
    UnpackGPValueUnique(values, shape.rowDimensions, rowValue.Put(), nullptr);
    ComPtr<IStringArray> common;
    // Uses the variable value that CheckVariables unpacked, so that check has to run first.
    GetCommonDimensions(c.workspace.Get(), ComPtr<IMultiValue>::QueryFrom(c.variableValue).Get(),
                        common.Put());
    const std::vector<BString> shared = StringArrayTexts(common.Get());
    // Built directly and not through PutCodes because the same domain is also handed to
    // ValidateDimensionRows.
    auto names = CodedDomain(shared);
    if (!names) return E_FAIL;
    GPFunctionBase::PutDomain(values, shape.rowDimensions, ComPtr<IGPDomain>::QueryFrom(names).Get());
    ComPtr<IStringArray> firstDimensions;
    c.workspace->GetVariableDimensions(c.first, firstDimensions.Put());
    // The dimension rows are validated even when the variables show a problem; the result is kept
    // and returned whatever the row dimension test below finds.
    const HRESULT hr = ValidateDimensionRows(shape.rules, values, messages, c.workspace.Get(), c.helper.Get(),
                                             names.Get(), firstDimensions.Get(), rowValue.Get(), nullptr);
    if (!HoldsOnlyInformation(messages, shape.variables)) return hr;
    // The first bad row dimension is reported and ends the search. With time and lat shared, the
    // rows time, level, depth give an error that names level.
    for (const BString& row : ListTexts(rowValue.Get()))
        if (!Contains(shared, row)) {
            AddParameterErrorText(
                messages, shape.rowDimensions,
                u"row dimension " + row.Str() + u" is not a dimension of every chosen variable");
            break;
        }
    return hr;
}

// An input that is no NetCDF file: an error on it naming the file and the reason.
void ReportUnreadableInput(const TableToolShape& shape, IArray* values, IGPMessages* messages) {
    std::u16string reason = TakeDataSourceReason();
    // A problem already on the file parameter is kept and not overwritten.
    if (messages == nullptr || !HoldsOnlyInformation(messages, shape.file)) return;
    // Without a reason from the data source, the message at least names the file.
    if (reason.empty())
        reason = u"\"" + ParameterText(values, shape.file).Str() + u"\" cannot be opened as NetCDF";
    AddParameterErrorText(messages, shape.file, reason);
}

}  // namespace

HRESULT ValidateTableToolParameters(const TableToolShape& shape, IArray* values, IGPMessages* messages) {
    if (values == nullptr) return E_FAIL;
    ComPtr<IGPValue> input;
    // A file parameter that cannot be unpacked gives S_FALSE, while an empty one gives S_OK; in
    // both cases nothing further is checked.
    if (FAILED(GPFunctionBase::UnpackGPValue(values, shape.file, input.Put()))) return S_FALSE;
    // Starts as true so that a null input is treated like an empty one.
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (input) input->IsEmpty(&empty);
    if (empty == VARIANT_TRUE) return S_OK;

    Choice c;
    OpenNetCDFWorkspace(values, shape.file, c.workspace.Put());
    // S_OK is deliberate here: the problem is shown as a message on the file parameter, and there
    // is nothing to check without a workspace.
    if (!c.workspace) {
        ReportUnreadableInput(shape, values, messages);
        return S_OK;
    }
    HRESULT hr = AfCreateInstance(CLSID_NetCDFHelper, c.helper.Put());
    if (FAILED(hr)) return hr;
    c.exporter = ComPtr<INetCDFExporter>::QueryFrom(c.workspace);
    if (!c.exporter) return E_NOINTERFACE;
    // The old error has to go before the variable list is read, because that call is given the
    // same parameter index for its own messages.
    ClearParameterMessage(values, shape.file, messages);
    ComPtr<IStringArray> variables;
    if (!GetNetCDFVariableList(c.workspace.Get(), shape.file, messages, variables.Put()) || !variables)
        return S_OK;
    c.fileVariables = StringArrayTexts(variables.Get());

    CheckVariables(shape, values, messages, &c);
    if (shape.HasShape()) CheckShape(shape, values, messages, c);
    hr = CheckRows(shape, values, messages, c);
    // Placed last because CheckVariables clears the parameter's message when nothing is chosen;
    // set earlier, this error would be lost.
    if (c.first.IsEmpty())
        GPFunctionBase::ReplaceBadParameter(messages, shape.variables, GPMessageError,
                                            vorn::kMsgVariableRequired, nullptr);
    return hr;
}

// Returns S_OK whatever comes of the proposal, so a name that could not be proposed does not fail
// validation.
HRESULT ProposeTableToolOutputName(const TableToolShape& shape, IArray* values, IGPUtilities* utilities,
                                   IGPEnvironmentManager* environment, IGPMessages* messages) {
    // A feature layer is named after its variables, a table view after its file.
    if (shape.HasShape())
        ProposeOutputName(values, shape.variables, shape.output, OutputKind::kFeatureLayer, utilities,
                          environment, messages);
    else
        ProposeOutputName(values, shape.file, shape.output, OutputKind::kTableView, utilities, environment,
                          messages);
    return S_OK;
}
