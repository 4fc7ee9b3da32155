/*
 * Adjusts the parameters of an already built array through their edit interface: it replaces a
 * data type, attaches boolean keywords and sets default environments. The steps are chained on the
 * HRESULT, so the first failure skips the rest and is what the caller receives.
 * FinishDsgParameters runs the shared steps and drops the whole array if one fails.
 */
#include "module/dsg_tools/DsgParameterSetup.h"

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/ClassTable.h"

namespace {

// Gives an empty pointer for a null array, an index that GetElement refuses or an element without
// the edit interface; callers answer it with E_INVALIDARG.
ComPtr<IGPParameterEdit> ParameterAt(IArray* parameters, LONG index) {
    ComPtr<IUnknown> element;
    if (parameters == nullptr || FAILED(parameters->GetElement(index, element.Put()))) return {};
    return ComPtr<IGPParameterEdit>::QueryFrom(element);
}

}  // namespace

HRESULT MakeFilesOrFoldersParameter(IArray* parameters, LONG index) {
    auto parameter = ParameterAt(parameters, index);
    if (!parameter) return E_INVALIDARG;
    ComPtr<IGPDataType> list, composite, folder, file;
    ComPtr<IGPValue> value;
    HRESULT hr = AfCreateInstance(CLSID_MultiValueDataType, list.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_CompositeDataType, composite.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_FolderDataType, folder.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_FileDataType, file.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_MultiValue, value.Put());
    if (FAILED(hr)) return hr;
    auto members = ComPtr<ICompositeDataType>::QueryFrom(composite);
    auto listType = ComPtr<IMultiValueDataType>::QueryFrom(list);
    auto listValue = ComPtr<IMultiValue>::QueryFrom(value);
    if (!members || !listType || !listValue) return E_NOINTERFACE;
    // The composite type lets each member of the list be either a folder or a file.
    hr = members->AddDataType(folder.Get());
    if (SUCCEEDED(hr)) hr = members->AddDataType(file.Get());
    if (SUCCEEDED(hr)) hr = listType->PutMemberDataType(composite.Get());
    // The list type and the list value must name the same member type, because they are put on one
    // parameter together.
    if (SUCCEEDED(hr)) hr = listValue->PutMemberDataType(composite.Get());
    if (SUCCEEDED(hr)) hr = parameter->PutDataType(list.Get());
    if (SUCCEEDED(hr)) hr = parameter->PutValue(value.Get());
    return hr;
}

HRESULT SetBooleanKeywords(IArray* parameters, LONG index, const OLECHAR* keywords) {
    auto parameter = ParameterAt(parameters, index);
    if (!parameter) return E_INVALIDARG;
    ComPtr<ICodedValueDomain> domain;
    ComPtr<IGPDataType> boolean;
    HRESULT hr = AfCreateInstance(CLSID_CodedValueDomain, domain.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_BooleanDataType, boolean.Put());
    // Codes and keywords pair up by position, so the keyword for TRUE has to come first in the
    // comma-separated text.
    if (SUCCEEDED(hr)) hr = domain->AddStringCodes(u"TRUE,FALSE", keywords, boolean.Get());
    if (SUCCEEDED(hr)) hr = parameter->PutDomain(ComPtr<IGPDomain>::QueryFrom(domain).Get());
    return hr;
}

HRESULT SetDefaultEnvironment(IArray* parameters, LONG index, const OLECHAR* environment) {
    auto parameter = ParameterAt(parameters, index);
    return parameter ? parameter->PutDefaultEnvironment(environment) : E_INVALIDARG;
}

// A failed build skips the steps, so *parameters is not used while it may be null.
HRESULT FinishDsgParameters(HRESULT built, IArray** parameters, LONG inputs, LONG workspace, LONG extent) {
    HRESULT hr = built;
    if (SUCCEEDED(hr)) hr = MakeFilesOrFoldersParameter(*parameters, inputs);
    if (SUCCEEDED(hr)) hr = SetDefaultEnvironment(*parameters, workspace, u"workspace");
    if (SUCCEEDED(hr)) hr = SetDefaultEnvironment(*parameters, extent, u"extent");
    // The caller ends up with a finished array or a null pointer, and after a failure has nothing
    // to release.
    if (FAILED(hr) && parameters != nullptr && *parameters != nullptr) {
        (*parameters)->Release();
        *parameters = nullptr;
    }
    return hr;
}
