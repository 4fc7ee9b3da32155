#include "module/layer_tools/RasterLayerValidation.h"

#include "module/layer_tools/DimensionSelection.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/layer_tools/ValidationHelpers.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/NameLookup.h"
#include "platform/runtime/ClassTable.h"

namespace {

using Tool = GPMakeNetCDFRasterLayer;

ComPtr<IGPDomain> AsDomain(ICodedValueDomain* coded) {
    return ComPtr<IGPDomain>::QueryFrom(coded);
}

// A name the user wrote, looked up among the file's names (`names`, as the file spells them); the text
// becomes the file's spelling when one name matches. The refusal when two names differ from it only in
// case, else empty.
std::u16string TakeFileSpelling(const std::vector<BString>& names, const char* kind, BString& text) {
    if (text.IsEmpty()) return {};
    std::vector<std::string> narrow;
    for (const BString& name : names) narrow.push_back(name.Utf8());
    const NameLookup::Match match = NameLookup::Find(narrow, text.Utf8());
    if (match.Ambiguous()) return BString::FromUtf8(match.Refusal(kind, text.Utf8())).Str();
    if (match.Found()) text = BString::FromUtf8(match.name);
    return {};
}

// The file's spelling of a dimension parameter's text, written back into the parameter.
std::u16string SpellDimensionParameter(IArray* values, LONG index, const std::vector<BString>& dimensions,
                                       BString& text) {
    const BString given = text;
    std::u16string refusal = TakeFileSpelling(dimensions, "dimension", text);
    if (text.View() != given.View()) SyncStringParameter(values, index, text, FALSE);
    return refusal;
}

// kMsgNotCoordinateDimension on the parameter when its text is not a code of the domain (the refusal
// instead when the text could name either of two dimensions), else its message cleared.
void CheckChoice(IArray* values, IGPMessages* messages, LONG index, ICodedValueDomain* domain,
                 const BString& text, const std::u16string& refusal = {}) {
    if (!refusal.empty())
        AddParameterErrorText(messages, index, refusal);
    else if (!IsDomainCode(domain, text))
        AddParameterError(messages, index, vorn::kMsgNotCoordinateDimension);
    else
        ClearParameterMessage(values, index, messages);
}

bool HoldsOnlyInformation(IGPMessages* messages, LONG index) {
    ComPtr<IGPMessage> message;
    LONG level = 0;
    if (messages->GetParameterMessage(index, message.Put()) != S_OK || !message) return true;
    return SUCCEEDED(message->GetType(&level)) && level == GPMessageInformative;
}

// Two of x, y and band naming the same dimension: kMsgDuplicateDimensionParameter on both, tested only while
// none of them shows a problem.
void CheckDistinct(IArray* values, IGPMessages* messages) {
    if (messages == nullptr) return;
    for (LONG index : {Tool::kXDimension, Tool::kYDimension, Tool::kBandDimension})
        if (!HoldsOnlyInformation(messages, index)) return;
    const BString x = ParameterText(values, Tool::kXDimension), y = ParameterText(values, Tool::kYDimension),
                  band = ParameterText(values, Tool::kBandDimension);
    if (x.IsEmpty() || y.IsEmpty()) return;
    // The texts are the file's own spellings by now: two that differ only in case are two dimensions.
    auto same = [](const BString& a, const BString& b) { return a.View() == b.View(); };
    auto both = [messages](LONG first, LONG second) {
        AddParameterError(messages, first, vorn::kMsgDuplicateDimensionParameter);
        AddParameterError(messages, second, vorn::kMsgDuplicateDimensionParameter);
    };
    if (same(x, y)) both(Tool::kXDimension, Tool::kYDimension);
    if (!band.IsEmpty() && same(y, band)) both(Tool::kYDimension, Tool::kBandDimension);
    if (!band.IsEmpty() && same(band, x)) both(Tool::kBandDimension, Tool::kXDimension);
}

// kMsgDimensionNotUsable on x or y when the dimension cannot serve as a coordinate of the variable, followed
// by the data source's reason. An empty x or y, or x and y of a variable that is not one of the choices, have
// their own messages already.
void CheckUsableAsCoordinate(IArray* values, IGPMessages* messages, IGPUtilities* utilities,
                             INetCDFHelper* helper, INetCDFWorkspace* workspace, const BString& variable) {
    auto service = ComPtr<IGPMessageService>::QueryFrom(utilities);
    for (LONG index : {Tool::kXDimension, Tool::kYDimension}) {
        const BString text = ParameterText(values, index);
        if (text.IsEmpty()) continue;
        BString coordinate;
        LONG size = 0;
        ForgetDataSourceReason();
        if (FAILED(helper->CheckXYDimension(workspace, variable, text, -1, &coordinate, &size)) && service) {
            service->AddParameterMessage(GPMessageError, vorn::kMsgDimensionNotUsable, text, index, messages);
            AddDataSourceReason(messages);
        }
    }
}

// An input that is no NetCDF file: an error on it naming the file and the reason, unless it has one already
// (a file that does not exist, say).
void ReportUnreadableInput(IArray* values, IGPMessages* messages, IGPUtilities* utilities) {
    std::u16string reason = TakeDataSourceReason();
    if (messages == nullptr || !HoldsOnlyInformation(messages, Tool::kInNetCDFFile)) return;
    if (reason.empty())
        reason = u"\"" + ParameterText(values, Tool::kInNetCDFFile).Str() + u"\" cannot be opened as NetCDF";
    if (auto service = ComPtr<IGPMessageService>::QueryFrom(utilities))
        service->AddParameterMessage(GPMessageError, vorn::kMsgErrorWithText, reason.c_str(),
                                     Tool::kInNetCDFFile, messages);
}

}  // namespace

HRESULT ValidateRasterLayerParameters(IArray* values, IGPMessages* messages) {
    if (values == nullptr) return E_FAIL;
    ComPtr<IGPUtilities> utilities;
    AfCreateInstance(CLSID_GPUtilities, utilities.Put());

    ComPtr<IGPValue> input;
    if (FAILED(GPFunctionBase::UnpackGPValue(values, Tool::kInNetCDFFile, input.Put()))) return S_FALSE;
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (input) input->IsEmpty(&empty);
    if (empty == VARIANT_TRUE) return S_OK;

    ComPtr<INetCDFWorkspace> workspace;
    OpenNetCDFWorkspace(values, Tool::kInNetCDFFile, workspace.Put());
    if (!workspace) {
        ReportUnreadableInput(values, messages, utilities.Get());
        return S_OK;
    }
    ComPtr<INetCDFHelper> helper;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFHelper, helper.Put());
    if (FAILED(hr)) return hr;
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    if (!exporter) return E_NOINTERFACE;
    ClearParameterMessage(values, Tool::kInNetCDFFile, messages);

    ComPtr<IStringArray> variables;
    if (!GetNetCDFVariableList(workspace.Get(), Tool::kInNetCDFFile, messages, variables.Put()) || !variables)
        return S_OK;

    ComPtr<IGPValue> variableValue;
    if (FAILED(GPFunctionBase::UnpackGPValue(values, Tool::kVariable, variableValue.Put()))) return S_FALSE;
    BString variable;
    VARIANT_BOOL variableEmpty = VARIANT_TRUE;
    if (variableValue) {
        variableValue->GetAsText(&variable);
        variableValue->IsEmpty(&variableEmpty);
    }

    auto variableDomain = GridVariableDomain(workspace.Get(), variables.Get());
    if (!variableDomain) return E_FAIL;
    LONG codes = 0;
    variableDomain->GetCodeCount(&codes);
    if (codes == 0) {
        AddParameterError(messages, Tool::kInNetCDFFile, vorn::kMsgNoUsableVariable);
        return S_OK;
    }
    if (variableEmpty == VARIANT_TRUE) variableDomain->GetCode(0, &variable);
    const std::u16string variableRefusal =
        TakeFileSpelling(StringArrayTexts(variables.Get()), "variable", variable);
    GPFunctionBase::PutDomain(values, Tool::kVariable, AsDomain(variableDomain.Get()).Get());
    SyncStringParameter(values, Tool::kVariable, variable, FALSE);
    if (!variableRefusal.empty())
        AddParameterErrorText(messages, Tool::kVariable, variableRefusal);
    else if (variableEmpty != VARIANT_TRUE && !IsDomainCode(variableDomain.Get(), variable))
        AddParameterError(messages, Tool::kVariable, vorn::kMsgNotAChoice);
    else
        ClearParameterMessage(values, Tool::kVariable, messages);

    ComPtr<IStringArray> dimensionList;
    if (FAILED(workspace->GetVariableDimensions(variable, dimensionList.Put()))) dimensionList = nullptr;
    BString x, y;
    if (exporter->GetDefaultXYDimensions(variable, dimensionList.Get(), 1, &x, &y) == S_OK) {
        SyncStringParameter(values, Tool::kXDimension, x, TRUE);
        SyncStringParameter(values, Tool::kYDimension, y, TRUE);
    } else {
        // Without defaults the user's own choices are what must be checked.
        x = ParameterText(values, Tool::kXDimension);
        y = ParameterText(values, Tool::kYDimension);
    }
    auto xyDomain = NewCodedDomain();
    auto bandDomain = NewCodedDomain();
    if (!xyDomain || !bandDomain) return E_FAIL;
    ComPtr<IStringArray> coordinates;
    exporter->GetCoordinateDimensions(variable, coordinates.Put());
    for (const BString& name : StringArrayTexts(coordinates.Get())) xyDomain->AddStringCode(name, name);
    const std::vector<BString> dimensions = StringArrayTexts(dimensionList.Get());
    for (const BString& name : dimensions) bandDomain->AddStringCode(name, name);
    const std::u16string xRefusal = SpellDimensionParameter(values, Tool::kXDimension, dimensions, x);
    const std::u16string yRefusal = SpellDimensionParameter(values, Tool::kYDimension, dimensions, y);
    GPFunctionBase::PutDomain(values, Tool::kXDimension, AsDomain(xyDomain.Get()).Get());
    GPFunctionBase::PutDomain(values, Tool::kYDimension, AsDomain(xyDomain.Get()).Get());
    // x and y of a variable the file does not have would only repeat the variable's message.
    if (messages == nullptr || HoldsOnlyInformation(messages, Tool::kVariable)) {
        CheckChoice(values, messages, Tool::kXDimension, xyDomain.Get(), x);
        CheckChoice(values, messages, Tool::kYDimension, xyDomain.Get(), y);
        CheckUsableAsCoordinate(values, messages, utilities.Get(), helper.Get(), workspace.Get(), variable);
        // A name that could be either of two dimensions: that says more than any test of one of them.
        if (!xRefusal.empty()) AddParameterErrorText(messages, Tool::kXDimension, xRefusal);
        if (!yRefusal.empty()) AddParameterErrorText(messages, Tool::kYDimension, yRefusal);
    }

    BString band = ParameterText(values, Tool::kBandDimension);
    SyncStringParameter(values, Tool::kBandDimension, band, TRUE);
    const std::u16string bandRefusal =
        SpellDimensionParameter(values, Tool::kBandDimension, dimensions, band);
    GPFunctionBase::PutDomain(values, Tool::kBandDimension, AsDomain(bandDomain.Get()).Get());
    // As with x and y, a band of a variable the file does not have would only repeat the variable's message.
    if (!band.IsEmpty() && (messages == nullptr || HoldsOnlyInformation(messages, Tool::kVariable)))
        CheckChoice(values, messages, Tool::kBandDimension, bandDomain.Get(), band, bandRefusal);
    CheckDistinct(values, messages);

    x = ParameterText(values, Tool::kXDimension);
    y = ParameterText(values, Tool::kYDimension);
    band = ParameterText(values, Tool::kBandDimension);
    auto names = NewCodedDomain();
    if (!names) return E_FAIL;
    for (const BString& name : dimensions) {
        if (name.View() == x.View() || name.View() == y.View() || name.View() == band.View()) continue;
        names->AddStringCode(name, name);
    }
    return ValidateDimensionRows(kRasterLayerSelection, values, messages, workspace.Get(), helper.Get(),
                                 names.Get(), dimensionList.Get(), nullptr, nullptr);
}
