/*
 * Turns tool parameters into what an export needs: an opened input dataset, the rows of a value
 * table, an output path and an exporter for a new NetCDF file. Parameters are read by index from
 * the values array, and changes are packed back at the same index. Validation reads and completes
 * rows and paths, while CreateExporter creates the file and so belongs to execution. Helpers
 * report an absent value as empty text or a null pointer, and callers test for that.
 */
#include "module/export_tools/ExportRun.h"

#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/IErrorInfo.h"
#include "platform/features/IExportInput.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IGPListValue.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace ExportRun {
namespace {

// A null value and a failed read both give empty text, so callers need only one test for "nothing
// there".
std::u16string TextOf(IGPValue* value) {
    BString text;
    if (value == nullptr || FAILED(value->GetAsText(&text))) return {};
    return std::u16string(text.View());
}

ComPtr<IGPValue> StringValue(const std::u16string& text) {
    ComPtr<IGPValue> value;
    if (SUCCEEDED(AfCreateInstance(CLSID_StringValue, value.Put()))) value->SetAsText(text.c_str(), nullptr);
    return value;
}

void AddError(IGPMessages* messages, const std::u16string& text) {
    if (messages)
        GPMessageService::Add(GPMessageError, vorn::kMsgErrorWithText, text.c_str(), nullptr, messages);
}

}  // namespace

// GetErrorInfo takes the error object off the thread, so the text can be had only once. Call this
// right after the failing call, before another call can replace the error.
std::u16string LastErrorText(const std::u16string& fallback) {
    ComPtr<IErrorInfo> info;
    BString text;
    if (GetErrorInfo(0, info.Put()) == S_OK && info && SUCCEEDED(info->GetDescription(&text)) &&
        !text.IsEmpty())
        return std::u16string(text.View());
    return fallback;
}

ComPtr<IDataset> OpenInput(IArray* values, LONG index, InputKind kind, std::u16string* reason) {
    reason->clear();
    ComPtr<IGPValue> value;
    if (FAILED(GPFunctionBase::UnpackGPValue(values, index, value.Put())) || !value) return {};
    const std::u16string path = TextOf(value.Get());
    if (path.empty()) return {};
    ComPtr<IExportInputFactory> factory;
    ComPtr<IDataset> dataset;
    HRESULT hr = AfCreateInstance(CLSID_ExportInputFactory, factory.Put());
    if (SUCCEEDED(hr))
        hr = kind == InputKind::Raster ? factory->OpenRaster(path.c_str(), dataset.Put())
                                       : factory->OpenTable(path.c_str(), dataset.Put());
    if (FAILED(hr) || !dataset) {
        *reason = LastErrorText(u"the input cannot be read");
        return {};
    }
    return dataset;
}

bool ReadRows(IArray* values, LONG index, std::vector<Row>* rows) {
    rows->clear();
    ComPtr<IGPValue> value;
    // Unpacks with repeated fields removed, so the rows may be fewer than those in the parameter's
    // own table.
    if (FAILED(UnpackGPValueUnique(values, index, value.Put(), nullptr))) return false;
    auto table = ComPtr<IValueTable>::QueryFrom(value);
    // No value at all counts as a table without rows and gives true. A value of another kind gives
    // false.
    if (!table) return !value;
    LONG count = 0;
    table->GetRowCount(&count);
    for (LONG r = 0; r < count; ++r) {
        Row row;
        std::u16string* cells[] = {&row.field, &row.name, &row.units};
        for (LONG c = 0; c < 3; ++c) {
            ComPtr<IGPValue> cell;
            // A cell that cannot be read stays empty and its row is still added, so that row r of
            // the list remains row r of the table.
            if (SUCCEEDED(table->GetValue(r, c, cell.Put()))) *cells[c] = TextOf(cell.Get());
        }
        rows->push_back(std::move(row));
    }
    return true;
}

void WriteRows(IArray* values, LONG index, const std::vector<Row>& rows) {
    ComPtr<IGPValue> value;
    if (FAILED(GPFunctionBase::UnpackGPValue(values, index, value.Put()))) return;
    auto table = ComPtr<IValueTable>::QueryFrom(value);
    LONG count = 0;
    // Rows are written by position, so the counts must agree. If the parameter's table has three
    // rows and ReadRows dropped a repeat, leaving two, nothing is written, because names would
    // otherwise land on the wrong rows.
    if (!table || FAILED(table->GetRowCount(&count)) || count != static_cast<LONG>(rows.size())) return;
    for (LONG r = 0; r < count; ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        table->SetValue(r, 0, StringValue(row.field).Get());
        table->SetValue(r, 1, StringValue(row.name).Get());
        table->SetValue(r, 2, StringValue(row.units).Get());
    }
    GPFunctionBase::PackGPValue(value.Get(), values, index);
}

bool IsNetCDFName(const std::u16string& name) {
    if (name.empty() || name.back() == u' ') return false;
    const char16_t first = name.front();
    // The first character has a stricter rule than the rest: "2m_temp" passes and "-temp" does
    // not, though "a-temp" does. Every UTF-16 unit from 0x80 up is accepted.
    const bool firstOk = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z') ||
                         (first >= u'0' && first <= u'9') || first == u'_' || first >= 0x80;
    if (!firstOk) return false;
    for (char16_t c : name)
        if (c == u'/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::u16string WithNcExtension(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of(u'.');
    // A leading "." belongs to the name (".hidden"), not to an extension.
    if (dot == std::u16string::npos || dot <= nameStart) return path + u".nc";
    return path.substr(0, dot) + u".nc";
}

bool ForceNcExtension(IArray* values, LONG index) {
    // A path the user did not alter is left as it is.
    if (!GPFunctionBase::GetAltered(values, index)) return false;
    ComPtr<IGPValue> value;
    if (FAILED(GPFunctionBase::UnpackGPValue(values, index, value.Put())) || !value) return false;
    const std::u16string path = TextOf(value.Get());
    const std::u16string wanted = WithNcExtension(path);
    // An empty path must be caught here, since WithNcExtension would turn it into ".nc". A path
    // that already ends in ".nc" comes back unchanged and gives false, so repeated validation
    // settles.
    if (path.empty() || wanted == path) return false;
    ComPtr<IGPValue> file;
    if (FAILED(AfCreateInstance(CLSID_FileValue, file.Put()))) return false;
    file->SetAsText(wanted.c_str(), nullptr);
    return SUCCEEDED(GPFunctionBase::PackGPValue(file.Get(), values, index));
}

HRESULT CreateExporter(IArray* values, LONG index, bool appendNc, IGPMessages* messages,
                       ComPtr<INetCDFExporter>* exporter) {
    ComPtr<IDataElement> element;
    HRESULT hr = GPFunctionBase::UnpackDataElement(values, index, element.Put());
    BString path;
    if (SUCCEEDED(hr) && element) hr = element->GetCatalogPath(&path);
    if (FAILED(hr) || !element || path.IsEmpty()) {
        if (messages)
            GPMessageService::Add(GPMessageError, vorn::kMsgInputUnreadable, nullptr, nullptr, messages);
        return FAILED(hr) ? hr : E_FAIL;
    }
    std::u16string full(path.View());
    const std::size_t slash = full.find_last_of(u'/');
    // The folder keeps its slash: "/out/run" splits into "/out/" and "run". A bare name gets "./".
    std::u16string folder = slash == std::u16string::npos ? u"./" : full.substr(0, slash + 1);
    std::u16string name = slash == std::u16string::npos ? full : full.substr(slash + 1);
    // The search starts at 1 so that the dot of ".hidden" does not count as an extension. Unlike
    // WithNcExtension this only appends: "run.tif" stays and "run" becomes "run.nc".
    if (appendNc && name.find(u'.', 1) == std::u16string::npos) name += u".nc";
    ComPtr<INetCDFWorkspaceFactory> factory;
    ComPtr<IUnknown> nameObject;
    hr = AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put());
    BString folderText(folder.c_str()), nameText(name.c_str());
    if (SUCCEEDED(hr))
        hr = factory->CreateNetCDFFile(folderText.Get(), nameText.Get(), 0, 0, nameObject.Put());
    if (FAILED(hr) || !nameObject) {
        AddError(messages, full + u": " + LastErrorText(u"the output cannot be created"));
        return FAILED(hr) ? hr : E_FAIL;
    }
    auto workspaceName = ComPtr<IWorkspaceName>::QueryFrom(nameObject);
    VARIANT properties;
    VariantInit(&properties);
    // Without a workspace name the properties stay the empty variant made by VariantInit.
    if (workspaceName) workspaceName->GetConnectionProperties(&properties);
    ComPtr<IWorkspaceSetup> setup;
    hr = AfCreateInstance(CLSID_NetCDFWorkspaceObject, setup.Put());
    if (SUCCEEDED(hr)) hr = setup->SetConnectionProperties(properties);
    // Done whether or not the properties were accepted, so that what the variant holds is released
    // on both paths.
    VariantClear(&properties);
    if (SUCCEEDED(hr)) hr = setup->SetWorkspaceFactory(factory.Get());
    if (SUCCEEDED(hr)) *exporter = ComPtr<INetCDFExporter>::QueryFrom(setup);
    // The setup object may lack the exporter interface, and success must not be returned with a
    // null exporter.
    if (SUCCEEDED(hr) && !*exporter) hr = E_NOINTERFACE;
    if (FAILED(hr)) AddError(messages, full + u": the output cannot be set up");
    return hr;
}

// Without a list of known units, every unit counts as unknown.
bool IsKnownUnit(ICodedValueDomain* known, const std::u16string& units) {
    ComPtr<IGPValue> value;
    return known != nullptr && SUCCEEDED(known->FindValue(units.c_str(), value.Put())) && value;
}

}  // namespace ExportRun
