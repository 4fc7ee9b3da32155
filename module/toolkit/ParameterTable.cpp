/*
 * Turns a tool's table into an array of parameter objects, one per row and in row order. For each
 * row MakeParameter creates a data type and a value, prepares them for columns or members, and
 * then fills the parameter and attaches its domain and control identifier. One HRESULT runs
 * through the steps: after the first failure the remaining calls are skipped, and the caller gets
 * that failure with a null array.
 */
#include "module/toolkit/ParameterTable.h"

#include "module/resources/ModuleStringTable.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"

namespace {

// S_OK with a null domain means the row asks for none. Extensions are looked at first, so a row
// with both extensions and codes gets only the file domain.
HRESULT MakeDomain(const ToolParameter& row, IGPDomain** domain) {
    *domain = nullptr;
    if (row.extensions.size() > 0) {
        ComPtr<IFileExtensionDomain> files;
        HRESULT hr = AfCreateInstance(CLSID_FileExtensionDomain, files.Put());
        for (const OLECHAR* extension : row.extensions)
            if (SUCCEEDED(hr)) hr = files->AddExtension(extension);
        return FAILED(hr) ? hr : files->QueryInterface(IGPDomain::iid, reinterpret_cast<void**>(domain));
    }
    if (row.codes.size() > 0) {
        ComPtr<ICodedValueDomain> coded;
        HRESULT hr = AfCreateInstance(CLSID_CodedValueDomain, coded.Put());
        for (const OLECHAR* code : row.codes)
            if (SUCCEEDED(hr)) hr = coded->AddStringCode(code, code);
        return FAILED(hr) ? hr : coded->QueryInterface(IGPDomain::iid, reinterpret_cast<void**>(domain));
    }
    return S_OK;
}

// A value table of string columns, with its data type told the columns' labels and widths.
HRESULT SetUpColumns(const ToolParameter& row, IGPDataType* type, IGPValue* value) {
    auto columns = ComPtr<IValueTableDataType>::QueryFrom(type);
    auto table = ComPtr<IValueTable>::QueryFrom(value);
    // Fails when a row gives columns but its data type or value is not of the table kind.
    if (!columns || !table) return E_NOINTERFACE;
    ComPtr<IGPDataType> text;
    HRESULT hr = AfCreateInstance(CLSID_StringDataType, text.Put());
    for (const auto& [label, width] : row.columns) {
        // A label without a module string gives an empty caption, not a failure.
        const OLECHAR* caption = vorn::FindModuleString(label);
        if (SUCCEEDED(hr)) hr = columns->AddColumn(text.Get(), caption ? caption : u"", width, 0);
    }
    // The value needs as many column types as the data type has columns: three entries in the row
    // give three AddColumn calls above and three AddDataType calls here.
    for (std::size_t i = 0; i < row.columns.size(); ++i)
        if (SUCCEEDED(hr)) hr = table->AddDataType(text.Get());
    return hr;
}

// A multivalue of strings: its data type and its value told their member type, an object of this parameter's
// own, so that no two parameters share a value or a data type.
HRESULT SetUpMembers(IGPDataType* type, IGPValue* value) {
    auto listType = ComPtr<IMultiValueDataType>::QueryFrom(type);
    auto list = ComPtr<IMultiValue>::QueryFrom(value);
    if (!listType || !list) return E_NOINTERFACE;
    ComPtr<IGPDataType> text;
    HRESULT hr = AfCreateInstance(CLSID_StringDataType, text.Put());
    if (SUCCEEDED(hr)) hr = listType->PutMemberDataType(text.Get());
    if (SUCCEEDED(hr)) hr = list->PutMemberDataType(text.Get());
    return hr;
}

HRESULT MakeParameter(const ToolParameter& row, IGPParameterEdit** parameter) {
    ComPtr<IGPParameterEdit> edit;
    ComPtr<IGPDataType> type;
    ComPtr<IGPValue> value;
    ComPtr<IGPDomain> domain;
    HRESULT hr = AfCreateInstance(CLSID_GPParameterObject, edit.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(row.dataType, type.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(row.value, value.Put());
    // The type and the value are completed before the parameter receives them, so the result does
    // not depend on whether it keeps or copies them.
    if (SUCCEEDED(hr) && row.columns.size() > 0) hr = SetUpColumns(row, type.Get(), value.Get());
    if (SUCCEEDED(hr) && row.dataType == CLSID_MultiValueDataType) hr = SetUpMembers(type.Get(), value.Get());
    // Only a null default is skipped; an empty string is still set. A value without IGPString
    // cannot take a default and fails the whole table.
    if (SUCCEEDED(hr) && row.defaultText) {
        auto text = ComPtr<IGPString>::QueryFrom(value);
        hr = text ? text->SetValue(row.defaultText) : E_NOINTERFACE;
    }
    if (SUCCEEDED(hr)) hr = edit->PutDataType(type.Get());
    if (SUCCEEDED(hr)) hr = edit->PutDirection(row.direction);
    if (SUCCEEDED(hr)) hr = edit->PutParameterType(row.kind);
    if (SUCCEEDED(hr)) hr = edit->PutName(row.name);
    if (SUCCEEDED(hr)) hr = edit->PutValue(value.Get());
    if (SUCCEEDED(hr)) {
        const OLECHAR* label = vorn::FindModuleString(row.label);
        // The first text that is not null wins: with no module string and no displayName, a row
        // named "in_netCDF_file" is shown under that name.
        hr = edit->PutDisplayName(label ? label : row.displayName ? row.displayName : row.name);
    }
    if (SUCCEEDED(hr)) hr = MakeDomain(row, domain.Put());
    if (SUCCEEDED(hr) && domain) hr = edit->PutDomain(domain.Get());
    if (SUCCEEDED(hr) && row.control) {
        ComPtr<IUIDSetter> uid;
        hr = AfCreateInstance(CLSID_UIDObject, uid.Put());
        if (SUCCEEDED(hr)) hr = uid->SetFromRecord(row.control, 0);
        // The temporary pointer from QueryFrom lives until the end of the statement, so the
        // interface stays valid during the call.
        if (SUCCEEDED(hr)) hr = edit->PutControlUID(ComPtr<IUID>::QueryFrom(uid).Get());
    }
    if (FAILED(hr)) return hr;
    *parameter = edit.Detach();
    return S_OK;
}

}  // namespace

HRESULT BuildToolParameters(std::initializer_list<ToolParameter> table, IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    // The array is built in a local pointer and handed over only when complete. Running out of
    // memory becomes a result code; other exceptions pass through.
    try {
        ComPtr<IArray> array;
        HRESULT hr = AfCreateInstance(CLSID_ArrayObject, array.Put());
        for (const ToolParameter& row : table) {
            ComPtr<IGPParameterEdit> parameter;
            if (SUCCEEDED(hr)) hr = MakeParameter(row, parameter.Put());
            if (SUCCEEDED(hr)) hr = array->Add(parameter.Get());
        }
        if (FAILED(hr)) return hr;
        *parameters = array.Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
