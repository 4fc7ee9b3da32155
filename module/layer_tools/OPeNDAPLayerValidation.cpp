/*
 * Checks the tool's parameters against the remote data set and fills in defaults and choice lists
 * from it. Validation goes from the URL to the variable, then to x and y, the extent and the table
 * rows; later steps read parameters that earlier ones may have rewritten, so the order matters. A
 * URL that is refused or does not open is reported in the messages while the result stays S_OK.
 * The candidate lists filled by the last step are needed by the run, which narrows them with
 * TrimDimensionValueList.
 */
#include "module/layer_tools/OPeNDAPLayerValidation.h"

#include <sstream>

#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"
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
#include "platform/runtime/UrlText.h"

namespace {

using Tool = GPMakeOPeNDAPRasterLayer;

// The name as the data set spells it when one of `names` matches it (exactly, else without regard to case);
// the parameter is given that spelling.
void TakeDataSetSpelling(IArray* values, LONG index, const std::vector<BString>& names, BString& text) {
    if (text.IsEmpty()) return;
    std::vector<std::string> narrow;
    for (const BString& name : names) narrow.push_back(name.Utf8());
    const NameLookup::Match match = NameLookup::Find(narrow, text.Utf8());
    // No match and an exact match both leave the parameter untouched. If the data set has only
    // "temp", an entered "TEMP" becomes "temp", in the caller's text as well as in the parameter.
    if (!match.Found() || match.name == text.Utf8()) return;
    text = BString::FromUtf8(match.name);
    SyncStringParameter(values, index, text, FALSE);
}

bool HasPrefixNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && String::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The tool asks a server for a slice through a constraint expression: the input must be a URL that NetCDF-C's
// DAP client reads, and one with a query of its own cannot take the expression after it.
bool RefuseUrl(const BString& url, IGPMessages* messages) {
    // Only this form goes into messages, so that a user name or password in the URL is not shown.
    // The tests below use the full URL.
    const std::u16string shown = UrlText::WithoutCredentials(url.View());
    bool known = false;
    for (std::u16string_view scheme : {u"http://", u"https://", u"dap2:", u"dap4:"})
        known = known || HasPrefixNoCase(url.View(), scheme);
    if (!known) {
        AddParameterErrorText(
            messages, Tool::kInOpenDapUrl,
            shown + u" is not an OPeNDAP URL: it must begin with http://, https://, dap2: or dap4:");
        return true;
    }
    // A "?" at the very end counts as well, since the constraint expression brings its own.
    if (url.View().find(u'?') == std::u16string_view::npos) return false;
    AddParameterErrorText(
        messages, Tool::kInOpenDapUrl,
        u"the URL " + shown +
            u" already holds a query (\"?\"); give the data set's URL without it, the tool asks the "
            u"server for the slice itself");
    return true;
}

// S_FALSE when the parameter cannot be read, which ends the validation. A variable that is no
// valid choice only gets a message and still gives S_OK, so the remaining parameters are checked
// too.
HRESULT ChooseVariable(IArray* values, IGPMessages* messages, INetCDFWorkspace* workspace, BString& out) {
    ComPtr<IStringArray> variables;
    workspace->GetVariables(variables.Put());
    auto domain = GridVariableDomain(workspace, variables.Get());
    if (!domain) return E_FAIL;
    ComPtr<IGPValue> value;
    if (FAILED(GPFunctionBase::UnpackGPValue(values, Tool::kVariable, value.Put()))) return S_FALSE;
    BString variable;
    // Starts as empty, so a missing value is treated like an empty one and gets the default.
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (value) {
        value->GetAsText(&variable);
        value->IsEmpty(&empty);
    }
    LONG codes = 0;
    domain->GetCodeCount(&codes);
    // Without a single grid variable, the parameter keeps its value, its domain and its message.
    if (codes > 0) {
        if (empty == VARIANT_TRUE) domain->GetCode(0, &variable);
        // The spelling is looked up among all variables of the data set, not just the grid
        // variables. Whether the variable can be used is decided by the domain check below.
        TakeDataSetSpelling(values, Tool::kVariable, StringArrayTexts(variables.Get()), variable);
        GPFunctionBase::PutDomain(values, Tool::kVariable, ComPtr<IGPDomain>::QueryFrom(domain).Get());
        SyncStringParameter(values, Tool::kVariable, variable, FALSE);
        // A default was taken from the domain itself, so only a value that was already there can
        // fail.
        if (empty != VARIANT_TRUE && !IsDomainCode(domain.Get(), variable))
            AddParameterError(messages, Tool::kVariable, vorn::kMsgNotAChoice);
        else
            ClearParameterMessage(values, Tool::kVariable, messages);
    }
    out = variable;
    return S_OK;
}

void ChooseXY(IArray* values, IGPMessages* messages, INetCDFExporter* exporter, const BString& variable,
              IStringArray* dimensions) {
    BString x, y;
    // Only S_OK brings defaults; a success code such as S_FALSE leaves both parameters as they
    // are.
    if (exporter->GetDefaultXYDimensions(variable, dimensions, 1, &x, &y) == S_OK) {
        SyncStringParameter(values, Tool::kXDimension, x, TRUE);
        SyncStringParameter(values, Tool::kYDimension, y, TRUE);
    }
    // Read back from the parameters, so that the checks below judge what they hold now and not the
    // names proposed above.
    x = ParameterText(values, Tool::kXDimension);
    y = ParameterText(values, Tool::kYDimension);
    const std::vector<BString> names = StringArrayTexts(dimensions);
    TakeDataSetSpelling(values, Tool::kXDimension, names, x);
    TakeDataSetSpelling(values, Tool::kYDimension, names, y);
    auto domain = NewCodedDomain();
    if (!domain) return;
    ComPtr<IStringArray> coordinates;
    exporter->GetCoordinateDimensions(variable, coordinates.Put());
    for (const BString& name : StringArrayTexts(coordinates.Get())) domain->AddStringCode(name, name);
    auto asDomain = ComPtr<IGPDomain>::QueryFrom(domain);
    // Both parameters share one domain object, so x and y offer the same choices: the variable's
    // coordinate dimensions.
    GPFunctionBase::PutDomain(values, Tool::kXDimension, asDomain.Get());
    GPFunctionBase::PutDomain(values, Tool::kYDimension, asDomain.Get());
    for (const auto& [index, text] : {std::pair{Tool::kXDimension, x}, std::pair{Tool::kYDimension, y}}) {
        if (IsDomainCode(domain.Get(), text))
            ClearParameterMessage(values, index, messages);
        else
            AddParameterError(messages, index, vorn::kMsgNotCoordinateDimension);
    }
}

std::u16string EnvelopeText(double x1, double y1, double x2, double y2) {
    std::ostringstream text;
    // 17 significant digits bring a double back unchanged when the text is read again; the
    // stream's default of 6 would shift the extent's edges.
    text.precision(17);
    text << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2;
    return BString::FromUtf8(text.str()).Str();
}

// Empty, or four numbers with the minimum of each axis not above its maximum.
bool IsEnvelopeText(const BString& text) {
    if (text.IsEmpty()) return true;
    std::istringstream in(text.Utf8());
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string rest;
    // The read into rest must fail, which rules out a fifth word. "0 0 10" lacks a number and "10
    // 0 0 5" has xmin above xmax, so both are refused; "5 5 5 5" passes, as equal bounds are
    // allowed.
    return static_cast<bool>(in >> x1 >> y1 >> x2 >> y2) && !(in >> rest) && x1 <= x2 && y1 <= y2;
}

// The default extent from the coordinate ranges of x and y, unless the user gave one; kMsgExtentNotValid
// when those ranges give no extent.
void ProposeExtent(IArray* values, IGPMessages* messages, INetCDFWorkspace* workspace,
                   INetCDFHelper* helper) {
    // The maximum starts below the minimum, so a range that is never filled in does not look like
    // an extent.
    double x1 = 0, x2 = -1, y1 = 0, y2 = -1;
    const bool rx =
        helper->GetCoordinateRange(workspace, ParameterText(values, Tool::kXDimension), &x1, &x2) == S_OK;
    const bool ry =
        helper->GetCoordinateRange(workspace, ParameterText(values, Tool::kYDimension), &y1, &y2) == S_OK;
    ComPtr<IUnknown> parameter;
    if (values) values->GetElement(Tool::kExtent, parameter.Put());
    auto state = ComPtr<IGPParameterState>::QueryFrom(parameter);
    VARIANT_BOOL altered = VARIANT_FALSE;
    // A parameter without a state counts as not altered and may be given the default.
    if (state) state->GetAltered(&altered);
    if (altered != VARIANT_TRUE && rx && ry) {
        BString text(EnvelopeText(x1, y1, x2, y2));
        SyncStringParameter(values, Tool::kExtent, text, FALSE);
    }
    // The data set's own ranges are judged first; the user's text is looked at only when they give
    // an extent. A range from 10 to 0 gives -10 and is refused, one from 5 to 5 gives 0 and
    // passes.
    if (!rx || !ry || x2 - x1 < 0 || y2 - y1 < 0)
        GPFunctionBase::ReplaceBadParameter(messages, Tool::kExtent, GPMessageError, vorn::kMsgExtentNotValid,
                                            nullptr);
    else if (altered == VARIANT_TRUE && !IsEnvelopeText(ParameterText(values, Tool::kExtent)))
        AddParameterErrorText(messages, Tool::kExtent,
                              u"the extent must be four numbers: xmin ymin xmax ymax");
}

}  // namespace

HRESULT ValidateOPeNDAPLayerParameters(IArray* values, IGPMessages* messages, DimensionValueLists* lists) {
    if (values == nullptr) return E_FAIL;
    ComPtr<IGPValue> input;
    if (FAILED(GPFunctionBase::UnpackGPValue(values, Tool::kInOpenDapUrl, input.Put()))) return S_FALSE;
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (input) input->IsEmpty(&empty);
    // No URL is no error at this stage. Here, as on the other returns before the table step, lists
    // keeps what it held.
    if (empty == VARIANT_TRUE) return S_OK;
    // Comes before the open, so no server is contacted for a URL that the tool could not use
    // anyway.
    if (RefuseUrl(ParameterText(values, Tool::kInOpenDapUrl), messages)) return S_OK;

    ComPtr<INetCDFWorkspace> workspace;
    OpenNetCDFWorkspace(values, Tool::kInOpenDapUrl, workspace.Put());
    // The pointer alone decides whether the open succeeded, as the return value is not looked at.
    if (!workspace) {
        AddParameterError(messages, Tool::kInOpenDapUrl, vorn::kMsgDataSetNotOpened);
        AddDataSourceReason(messages);
        return S_OK;
    }
    ComPtr<INetCDFHelper> helper;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFHelper, helper.Put());
    if (FAILED(hr)) return hr;
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    if (!exporter) return E_NOINTERFACE;
    ClearParameterMessage(values, Tool::kInOpenDapUrl, messages);

    BString variable;
    hr = ChooseVariable(values, messages, workspace.Get(), variable);
    if (hr != S_OK) return hr;
    ComPtr<IStringArray> dimensionList;
    // After a failure the steps below get a null list and not whatever the call may have left in
    // it.
    if (FAILED(workspace->GetVariableDimensions(variable, dimensionList.Put()))) dimensionList = nullptr;
    ChooseXY(values, messages, exporter.Get(), variable, dimensionList.Get());
    ProposeExtent(values, messages, workspace.Get(), helper.Get());

    // Read only now, because ChooseXY may have given both parameters a default or another
    // spelling.
    const BString x = ParameterText(values, Tool::kXDimension), y = ParameterText(values, Tool::kYDimension);
    auto names = NewCodedDomain();
    if (!names) return E_FAIL;
    // The table may fix only what the grid does not span: of time, depth, lat and lon, with x =
    // lon and y = lat, it offers time and depth.
    for (const BString& name : StringArrayTexts(dimensionList.Get()))
        if (name.CompareNoCase(x.View()) != 0 && name.CompareNoCase(y.View()) != 0)
            names->AddStringCode(name, name);
    return ValidateDimensionRows(kOpenDapSelection, values, messages, workspace.Get(), helper.Get(),
                                 names.Get(), dimensionList.Get(), nullptr, lists);
}

void TrimDimensionValueList(DimensionValueLists* lists, LONG row, const DimensionSelection& selection) {
    if (lists == nullptr || row < 0 || static_cast<size_t>(row) >= lists->size()) return;
    std::vector<std::string>& list = (*lists)[static_cast<size_t>(row)];
    std::vector<std::string> kept;
    // An entry's place in the list is taken as its position on the full dimension, which holds
    // only until the first trim. Of ten entries, 3 to 7 keeps five, now at 0 to 4; a range past
    // the end of the list leaves it empty.
    for (size_t p = 0; p < list.size(); ++p)
        if (static_cast<LONG>(p) >= selection.startIndex && static_cast<LONG>(p) <= selection.endIndex)
            kept.push_back(std::move(list[p]));
    list = std::move(kept);
}
