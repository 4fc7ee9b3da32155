/*
 * Opens a NetCDF input, answers questions about its variables and dimensions, and turns open
 * failures into messages. OpenInputWorkspace wraps OpenNetCDFWorkspace for runs, where a file that
 * does not open must be an error, whereas the inner function reports it by a null workspace. The
 * reason for a failure travels through COM's per-thread error information, so it has to be cleared
 * before the opening call and read soon after it. The remaining functions work on a workspace that
 * is already open.
 */
#include "module/layer_tools/NetCDFLayerHelpers.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "module/layer_tools/ValidationHelpers.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IErrorInfo.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IPathUtility.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"

std::u16string TakeDataSourceReason() {
    ComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's error object and clears it, so a second call finds
    // nothing. It returns S_FALSE when there is none, hence the test for S_OK rather than for
    // success.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return {};
    BString description;
    if (FAILED(info->GetDescription(&description))) return {};
    return description.Str();
}

void ForgetDataSourceReason() {
    SetErrorInfo(0, nullptr);
}

void AddReasonMessage(const std::u16string& reason, IGPMessages* messages) {
    if (reason.empty() || messages == nullptr) return;
    ComPtr<IGPMessageService> service;
    if (SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())) && service)
        service->AddMessageWithTexts(GPMessageError, vorn::kMsgErrorWithText, reason.c_str(), nullptr,
                                     messages);
}

void AddDataSourceReason(IGPMessages* messages) {
    AddReasonMessage(TakeDataSourceReason(), messages);
}

HRESULT OpenInputWorkspace(IArray* values, LONG fileIndex, IGPMessages* messages,
                           ComPtr<INetCDFWorkspace>* workspace) {
    HRESULT hr = OpenNetCDFWorkspace(values, fileIndex, workspace->Put());
    // Both tests are needed, since S_OK can come with a null workspace.
    if (SUCCEEDED(hr) && *workspace) return hr;
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddMessage(GPMessageError, vorn::kMsgInputUnreadable, messages);
    AddDataSourceReason(messages);
    // Turns the S_OK of a file that did not open into a failure, so that a run stops on the result
    // alone.
    return FAILED(hr) ? hr : E_FAIL;
}

ComPtr<IDataSourceName> DataSourceNameOf(IUnknown* workspace) {
    // Goes from workspace to data set to name object; a missing link leaves the next pointer null
    // and so ends in a null result.
    auto workspaceDataset = ComPtr<IDataset>::QueryFrom(workspace);
    ComPtr<IName> name;
    if (workspaceDataset) workspaceDataset->GetNameObject(name.Put());
    return ComPtr<IDataSourceName>::QueryFrom(name);
}

HRESULT OpenNetCDFWorkspace(IArray* values, LONG fileIndex, INetCDFWorkspace** workspace) {
    if (workspace == nullptr) return E_POINTER;
    *workspace = nullptr;
    if (values == nullptr) return E_FAIL;
    ComPtr<IUnknown> parameter;
    ComPtr<IGPUtilities> utilities;
    ComPtr<IGPValue> value;
    // Up to this check a failure is E_FAIL, as there is no value to open. From here on the result
    // is S_OK, and the workspace pointer tells whether the file opened.
    if (FAILED(values->GetElement(fileIndex, parameter.Put())) ||
        FAILED(AfCreateInstance(CLSID_GPUtilities, utilities.Put())) ||
        FAILED(utilities->UnpackParameterValue(parameter.Get(), value.Put())) || !value)
        return E_FAIL;
    ComPtr<IPathUtility> paths;
    BString path;
    if (FAILED(AfCreateInstance(CLSID_PathUtility, paths.Put())) ||
        FAILED(paths->GetPath(value.Get(), -1, 0, &path)))
        return S_OK;
    ComPtr<INetCDFWorkspaceFactory> factory;
    ComPtr<IUnknown> object;
    if (FAILED(AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put()))) return S_OK;
    // Without this, an error left by an earlier call could be reported as the reason this file did
    // not open.
    ForgetDataSourceReason();
    factory->Open(path, 0, object.Put());
    // QueryInterface adds the reference that the caller then owns; object drops its own on return.
    if (object) object->QueryInterface(INetCDFWorkspace::iid, reinterpret_cast<void**>(workspace));
    return S_OK;
}

bool GetNetCDFVariableList(INetCDFWorkspace* workspace, LONG fileIndex, IGPMessages* messages,
                           IStringArray** list) {
    // Bad arguments give false without a message; the message below is for a data set that was
    // really asked.
    if (workspace == nullptr || messages == nullptr || list == nullptr) return false;
    *list = nullptr;
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    VARIANT_BOOL valid = VARIANT_FALSE;
    ComPtr<IStringArray> names;
    LONG count = 0;
    // The conditions run from left to right, each relying on the one before, and *list is set only
    // when all hold.
    if (exporter && SUCCEEDED(exporter->IsValid(&valid)) && valid != VARIANT_FALSE &&
        SUCCEEDED(workspace->GetVariables(names.Put())) && names && SUCCEEDED(names->GetCount(&count)) &&
        count > 0) {
        *list = names.Detach();
        return true;
    }
    GPFunctionBase::ReplaceBadParameter(messages, fileIndex, GPMessageError, vorn::kMsgNoUsableVariable,
                                        nullptr);
    return false;
}

ComPtr<ICodedValueDomain> GridVariableDomain(INetCDFWorkspace* workspace, IStringArray* variables) {
    ComPtr<ICodedValueDomain> domain;
    AfCreateInstance(CLSID_CodedValueDomain, domain.Put());
    if (!domain) return domain;
    // The name serves as both code and shown text. A variable whose dimensions cannot be read is
    // left out.
    for (const BString& name : StringArrayTexts(variables)) {
        ComPtr<IStringArray> dimensions;
        LONG count = 0;
        if (SUCCEEDED(workspace->GetVariableDimensions(name, dimensions.Put())) && dimensions &&
            SUCCEEDED(dimensions->GetCount(&count)) && count >= 2)
            domain->AddStringCode(name, name);
    }
    return domain;
}

void GetCommonDimensions(INetCDFWorkspace* workspace, IMultiValue* variables, IStringArray** list) {
    if (list == nullptr) return;
    *list = nullptr;
    if (workspace == nullptr) return;
    LONG n = 0;
    if (variables) variables->GetCount(&n);
    // Counts, for each dimension, how many variables use it; those that reach n are common to all.
    // For tas(time, lat, lon) and topo(lat, lon), n is 2 and the counts are time 1, lat 2, lon 2,
    // so lat and lon are listed.
    std::unordered_map<std::string, LONG> counts;
    std::vector<std::string> order;
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IGPValue> element;
        BString variable;
        // A variable skipped here or below still counts in n, so no dimension can reach n and the
        // list comes out empty.
        if (FAILED(variables->GetValue(i, element.Put())) || !element) continue;
        if (auto text = ComPtr<IGPString>::QueryFrom(element)) text->GetValue(&variable);
        ComPtr<IStringArray> dimensions;
        LONG count = 0;
        if (FAILED(workspace->GetVariableDimensions(variable, dimensions.Put())) || !dimensions) continue;
        dimensions->GetCount(&count);
        // A variable that uses a dimension twice still counts it once.
        std::unordered_map<std::string, bool> seen;
        for (LONG d = 0; d < count; ++d) {
            BString name;
            if (FAILED(dimensions->GetElement(d, &name))) continue;
            const std::string key = String816Helper::convert(name.View());
            if (seen[key]) continue;
            seen[key] = true;
            // Each name enters order once, at its first use, because the map itself has no stable
            // order to list from.
            if (counts[key]++ == 0) order.push_back(key);
        }
    }
    ComPtr<IStringArray> common;
    // With no variables order is empty and the caller gets an empty list; *list stays null only if
    // the array cannot be made.
    if (FAILED(AfCreateInstance(CLSID_StringArray, common.Put()))) return;
    for (const auto& key : order)
        if (counts[key] == n) common->Add(BString(String816(key).View()));
    *list = common.Detach();
}

bool DimensionValueExists(IGPValue* cell, const OLECHAR* dimension, INetCDFWorkspace* workspace) {
    // A test that cannot be set up counts as passed, so that a value is not rejected for lack of a
    // workspace, exporter, dimension or helper.
    if (cell == nullptr || workspace == nullptr) return true;
    BString text;
    cell->GetAsText(&text);
    auto exporter = ComPtr<INetCDFExporter>::QueryFrom(workspace);
    ComPtr<IUnknown> object;
    if (!exporter || exporter->GetDimension(BString(dimension), object.Put()) != S_OK) return true;
    ComPtr<INetCDFHelper> helper;
    if (FAILED(AfCreateInstance(CLSID_NetCDFHelper, helper.Put()))) return true;
    LONG index = -1;
    // Only S_OK counts as found; S_FALSE, though a success code, gives false. The position found
    // is not used.
    return helper->FindDimensionValue(object.Get(), text, &index) == S_OK;
}

HRESULT GetCodedParameterValue(IArray* values, LONG index, String* text) {
    // Set first, so that the text is "0" on the failure below as well as when no code matches.
    if (text == nullptr) return E_POINTER;
    *text = String(u"0");
    BString registration;
    GPFunctionBase::GetBSTRValue(values, index, &registration);
    ComPtr<IGPDomain> domain;
    if (FAILED(GetParameterDomain(values, index, domain.Put()))) return E_FAIL;
    auto codes = ComPtr<ICodedValueDomain>::QueryFrom(domain);
    LONG count = 0;
    // A domain that is not a list of codes leaves count at 0, and the result is "0" with S_OK.
    if (codes) codes->GetCodeCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> code;
        BString codeText;
        if (FAILED(codes->GetValue(i, code.Put())) || !code) continue;
        code->GetAsText(&codeText);
        // Case is ignored and the first match wins. With the codes CENTER, LOWER_LEFT and
        // UPPER_LEFT in that order, "upper_left" gives "2".
        if (registration.CompareNoCase(codeText.View()) == 0) {
            *text = String().Format(u"%d", i);
            break;
        }
    }
    return S_OK;
}
