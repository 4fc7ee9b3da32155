/*
 * Gives tools default answers to the IGPFunction2 calls and a set of static helpers that work on
 * an array of parameters by index. Most array helpers reach their parameter through ParameterAt,
 * then read it through IGPParameter or change it through IGPParameterEdit. Problems are reported
 * as messages tied to a parameter or to the whole run, and CheckForErrors turns the collected
 * messages and the tool's own result into one final HRESULT. The object itself holds only the
 * tool's name and class id, so the static helpers depend on nothing but their arguments and the
 * file system.
 */
#include "platform/gp/GPFunctionBase.h"

#include <filesystem>
#include <system_error>

#include "platform/com/TextEncoding.h"
#include "platform/gp/GPKinds.h"
#include "platform/gp/GPMessage.h"
#include "platform/gp/GPMessageCatalogue.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/GPPathChecks.h"
#include "platform/gp/GPText.h"
#include "platform/gp/GPValueCopy.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IUID.h"
#include "platform/runtime/ClassTable.h"

namespace fs = std::filesystem;

namespace {

// A null array gives E_POINTER, a failed GetElement passes its own code on, and an element that is
// no parameter gives E_NOINTERFACE. On S_OK the pointer is therefore never null, and callers use
// it without a further test.
HRESULT ParameterAt(IArray* values, LONG index, ComPtr<IGPParameter>* parameter) {
    if (values == nullptr) return E_POINTER;
    ComPtr<IUnknown> element;
    HRESULT hr = values->GetElement(index, element.Put());
    if (FAILED(hr)) return hr;
    *parameter = ComPtr<IGPParameter>::QueryFrom(element);
    return *parameter ? S_OK : E_NOINTERFACE;
}

// The type is recognised by the interfaces it offers; either one is enough.
bool IsListType(IGPDataType* type) {
    return ComPtr<IMultiValueDataType>::QueryFrom(type) || ComPtr<IValueTableDataType>::QueryFrom(type);
}

// Starts from empty, so a null value and a value whose IsEmpty call fails both count as empty.
bool IsEmptyValue(IGPValue* value) {
    VARIANT_BOOL empty = VARIANT_TRUE;
    return value == nullptr || FAILED(value->IsEmpty(&empty)) || empty == VARIANT_TRUE;
}

std::u16string TextOf(IGPValue* value) {
    BString text;
    if (value) value->GetAsText(&text);
    return text.Str();
}

// Whether another parameter of the array holds exactly this value object.
bool HeldElsewhere(IArray* values, LONG index, IGPValue* value) {
    // Compares object identity, not content: two values with equal text do not match. The slot at
    // index is left out, so putting a value back into the parameter that already holds it is no
    // match, and elements that cannot be read are passed over.
    LONG count = 0;
    values->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPParameter> other;
        ComPtr<IGPValue> held;
        if (i != index && SUCCEEDED(ParameterAt(values, i, &other)) &&
            SUCCEEDED(other->GetValue(held.Put())) && held.Get() == value)
            return true;
    }
    return false;
}

// The member pointer lets one body serve both GetAltered and GetValidated. On every failure the
// flag is left false, which is what callers that drop the HRESULT rely on.
HRESULT ReadFlag(IArray* values, LONG index, HRESULT (IGPParameterState::*read)(VARIANT_BOOL*), bool* flag) {
    ComPtr<IUnknown> element;
    *flag = false;
    if (values == nullptr || FAILED(values->GetElement(index, element.Put()))) return E_FAIL;
    auto state = ComPtr<IGPParameterState>::QueryFrom(element);
    VARIANT_BOOL value = VARIANT_FALSE;
    if (!state || FAILED((state.Get()->*read)(&value))) return E_FAIL;
    *flag = value == VARIANT_TRUE;
    return S_OK;
}

// Removes one file and, for a shapefile, the files that belong to it.
bool RemoveFileAndCompanions(const fs::path& path) {
    std::error_code ec;
    // fs::remove returns false without an error when the file is not there, so a missing file also
    // counts as not removed. The companions are touched only once the main file is gone.
    if (!fs::remove(path, ec) || ec) return false;
    std::string extension = path.extension().string();
    // Lower case makes ".SHP" match as well. The cast to unsigned char is needed because
    // std::tolower is undefined for negative char values.
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".shp") {
        for (const char* companion : {".shx", ".dbf", ".prj", ".cpg", ".sbn", ".sbx", ".qix", ".shp.xml"}) {
            // Only the last extension is replaced: roads.shp leads to roads.shx, roads.dbf and
            // finally roads.shp.xml. Companions are optional, so the outcome of these removals
            // does not change the result.
            fs::path other = path;
            other.replace_extension(companion);
            fs::remove(other, ec);
        }
    }
    return true;
}

}  // namespace

GPFunctionBase::GPFunctionBase(const OLECHAR* toolName, REFCLSID toolClassId)
    : toolName_(GPText::View(toolName)), toolClassId_(toolClassId) {}

GPFunctionBase::~GPFunctionBase() = default;

HRESULT GPFunctionBase::get_Name(BSTR* name) {
    return GPText::CopyOut(toolName_, name);
}

// Falls back on the tool's name; a tool that wants another label overrides this.
HRESULT GPFunctionBase::get_DisplayName(BSTR* name) {
    return GPText::CopyOut(toolName_, name);
}

// The class id is written through the setter interface, then the same object is handed out as an
// IUID. QueryInterface takes the caller's reference, and the local pointer drops its own on
// return.
HRESULT GPFunctionBase::get_DialogCLSID(IUID** clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = nullptr;
    ComPtr<IUIDSetter> setter;
    HRESULT hr = AfCreateInstance(CLSID_UIDObject, setter.Put());
    if (FAILED(hr)) return hr;
    setter->SetValue(toolClassId_, 0);
    return setter->QueryInterface(IID_IUID, reinterpret_cast<void**>(clsid));
}

// S_FALSE passes a SUCCEEDED test although the name is null, so callers must test the pointer too.
// GetRenderer answers in the same way.
HRESULT GPFunctionBase::get_FullName(IName** name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    return S_FALSE;
}

HRESULT GPFunctionBase::get_HelpFile(BSTR* file) {
    return GPText::CopyOut(u"", file);
}

HRESULT GPFunctionBase::get_HelpContext(LONG* context) {
    if (context == nullptr) return E_POINTER;
    *context = 0;
    return S_OK;
}

HRESULT GPFunctionBase::get_MetadataFile(BSTR* file) {
    return GPText::CopyOut(u"", file);
}

HRESULT GPFunctionBase::IsLicensed(VARIANT_BOOL* licensed) {
    if (licensed == nullptr) return E_POINTER;
    *licensed = VARIANT_TRUE;
    return S_OK;
}

HRESULT GPFunctionBase::GetRenderer(IGPParameter*, IUnknown** renderer) {
    if (renderer == nullptr) return E_POINTER;
    *renderer = nullptr;
    return S_FALSE;
}

// The virtual get_ParameterInfo call fetches the concrete tool's declared parameters, and the
// utilities object checks the given values against them. messages is cleared first, so a failure
// before that check leaves it null.
HRESULT GPFunctionBase::Validate(IArray* values, VARIANT_BOOL updateValues,
                                 IGPEnvironmentManager* environment, IGPMessages** messages) {
    if (messages == nullptr) return E_POINTER;
    *messages = nullptr;
    ComPtr<IArray> declared;
    HRESULT hr = get_ParameterInfo(declared.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IGPUtilities> utilities;
    hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
    if (FAILED(hr)) return hr;
    return utilities->InternalValidate(declared.Get(), values, updateValues, 1, environment, messages);
}

HRESULT GPFunctionBase::UpdateParameters(IArray*, IGPEnvironmentManager*) {
    return S_OK;
}

HRESULT GPFunctionBase::UpdateMessages(IArray*, IGPEnvironmentManager*, IGPMessages*) {
    return S_OK;
}

HRESULT GPFunctionBase::DialogStartup(ITrackCancel* trackCancel, IGPFunction* function, IGPMessages*) {
    if (function == nullptr) return E_POINTER;
    VARIANT_BOOL goOn = VARIANT_TRUE;
    // Only a successful Continue that answers VARIANT_FALSE counts as a cancel; a missing tracker
    // or a failing call lets the run go on.
    if (trackCancel && SUCCEEDED(trackCancel->Continue(&goOn)) && goOn == VARIANT_FALSE) return E_ABORT;
    return S_OK;
}

HRESULT GPFunctionBase::UnpackGPValue(IArray* values, LONG index, IGPValue** value, IGPDataType** dataType) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (dataType) *dataType = nullptr;
    ComPtr<IGPParameter> parameter;
    HRESULT hr = ParameterAt(values, index, &parameter);
    if (FAILED(hr)) return hr;
    ComPtr<IGPDataType> type;
    parameter->GetDataType(type.Put());
    // Handed out before the value is read, so the caller learns the data type even when the result
    // is S_FALSE.
    if (dataType) type.CopyTo(dataType);
    ComPtr<IGPValue> held;
    hr = parameter->GetValue(held.Put());
    if (FAILED(hr)) return hr;
    // A list parameter without a value reads as an empty list, which the parameter then keeps.
    if (!held && type && IsListType(type.Get()) && SUCCEEDED(type->CreateEmptyValue(held.Put())) && held) {
        // A parameter without IGPParameterEdit cannot be given the new list, but the caller still
        // receives it.
        if (auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter)) edit->PutValue(held.Get());
    }
    // S_FALSE is a success code: callers must compare with S_OK or test the pointer before they
    // use the value.
    if (!held) return S_FALSE;
    *value = held.Detach();
    return S_OK;
}

HRESULT GPFunctionBase::UnpackGPValue(IUnknown* parameterOrValue, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (parameterOrValue == nullptr) return E_POINTER;
    // The parameter interface is tried first; only an object without it is asked to be a value
    // itself.
    if (auto parameter = ComPtr<IGPParameter>::QueryFrom(parameterOrValue)) {
        HRESULT hr = parameter->GetValue(value);
        // A successful read of a null value becomes S_FALSE, so both overloads report a missing
        // value alike.
        return FAILED(hr) ? hr : (*value ? S_OK : S_FALSE);
    }
    return parameterOrValue->QueryInterface(IID_IGPValue, reinterpret_cast<void**>(value));
}

HRESULT GPFunctionBase::UnpackDataElement(IArray* values, LONG index, IDataElement** element) {
    if (element == nullptr) return E_POINTER;
    *element = nullptr;
    ComPtr<IGPValue> value;
    HRESULT hr = UnpackGPValue(values, index, value.Put());
    if (FAILED(hr)) return hr;
    // UnpackGPValue's S_FALSE gets past the FAILED test above with a null value; without this line
    // the next one would call through a null pointer.
    if (!value) return E_FAIL;
    return value->QueryInterface(IID_IDataElement, reinterpret_cast<void**>(element));
}

// The index is checked before the value, so a bad index is reported even when value is null. If
// parameter 0 holds V and V is packed into parameter 2, HeldElsewhere finds it at 0 and parameter
// 2 gets a copy; packing V into 0 again stores V itself, provided no other parameter holds it.
HRESULT GPFunctionBase::PackGPValue(IGPValue* value, IArray* values, LONG index) {
    ComPtr<IGPParameter> parameter;
    HRESULT hr = ParameterAt(values, index, &parameter);
    if (FAILED(hr)) return hr;
    if (value == nullptr) return S_FALSE;
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter);
    if (!edit) return E_NOINTERFACE;
    // Two parameters never share one value object: a later change to one would show in the other.
    if (HeldElsewhere(values, index, value)) return edit->PutValue(GPValueCopy::Of(value).Get());
    return edit->PutValue(value);
}

bool GPFunctionBase::GetBSTRValue(IArray* values, LONG index, BSTR* text) {
    if (text == nullptr) return false;
    *text = nullptr;
    ComPtr<IGPValue> value;
    // Compared with S_OK rather than tested with FAILED, because a parameter without a value
    // answers S_FALSE.
    if (UnpackGPValue(values, index, value.Put()) != S_OK || !value) {
        GPText::CopyOut(u"", text);
        return false;
    }
    if (FAILED(value->GetAsText(text))) {
        GPText::CopyOut(u"", text);
        return false;
    }
    return true;
}

// Changes go through IGPParameterEdit, here and in EnableParameter; a parameter that does not
// offer it gives E_NOINTERFACE.
HRESULT GPFunctionBase::PutDomain(IArray* values, LONG index, IGPDomain* domain) {
    ComPtr<IGPParameter> parameter;
    HRESULT hr = ParameterAt(values, index, &parameter);
    if (FAILED(hr)) return hr;
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter);
    return edit ? edit->PutDomain(domain) : E_NOINTERFACE;
}

HRESULT GPFunctionBase::EnableParameter(IArray* values, LONG index, VARIANT_BOOL enable) {
    ComPtr<IGPParameter> parameter;
    HRESULT hr = ParameterAt(values, index, &parameter);
    if (FAILED(hr)) return hr;
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter);
    return edit ? edit->PutEnabled(enable) : E_NOINTERFACE;
}

HRESULT GPFunctionBase::ReplaceBadParameter(IGPMessages* messages, LONG index, LONG level, LONG number,
                                            const OLECHAR* text) {
    return GPMessageService::AddToParameter(level, number, text, nullptr, index, messages);
}

// The number comes before the index here, while ReplaceBadParameter takes the index before the
// level and number. All of them are LONG, so swapped arguments still compile.
HRESULT GPFunctionBase::SetBadParameter(LONG number, LONG index, IGPMessages* messages, const OLECHAR* text) {
    return GPMessageService::AddToParameter(GPMessageError, number, text, nullptr, index, messages);
}

// With S_OK and an error in the list the result is E_FAIL; with only warnings it stays S_OK. After
// CheckTrackCancel has added its error, E_ABORT comes back unchanged and no second error is added.
// Without a message list the severity stays 0 and the result passes through as it is.
HRESULT GPFunctionBase::CheckForErrors(HRESULT result, IGPMessages* messages) {
    LONG severity = 0;
    if (messages) messages->GetMaxSeverity(&severity);
    if (FAILED(result)) {
        if (messages && severity < GPMessageError)
            GPMessageService::Add(GPMessageError, GPMsgToolFailed, nullptr, nullptr, messages);
        return result;
    }
    return severity >= GPMessageError ? E_FAIL : result;
}

// ReadFlag's result is dropped on purpose: a parameter that cannot be read counts as not altered.
// GetValidated follows the same rule.
bool GPFunctionBase::GetAltered(IArray* values, LONG index) {
    bool altered = false;
    ReadFlag(values, index, &IGPParameterState::GetAltered, &altered);
    return altered;
}

bool GPFunctionBase::GetValidated(IArray* values, LONG index) {
    bool validated = false;
    ReadFlag(values, index, &IGPParameterState::GetValidated, &validated);
    return validated;
}

VARIANT_BOOL GPFunctionBase::GetOverwriteOutputs(IGPEnvironmentManager* environment) {
    VARIANT_BOOL overwrite = VARIANT_FALSE;
    if (environment == nullptr || FAILED(environment->GetOverwriteOutputs(&overwrite))) return VARIANT_FALSE;
    // Reduces the answer to the two standard values: VARIANT_TRUE is -1, so a stored 1 reads as
    // off.
    return overwrite == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
}

BString GPFunctionBase::GetCONFIGKeyword(IGPEnvironmentManager* environment) {
    BString keyword;
    if (environment) environment->GetConfigKeyword(&keyword);
    return keyword;
}

namespace {
// The folder for a default output: the workspace environment when it is a folder, else the input's folder.
std::u16string DefaultFolder(IGPEnvironmentManager* environment, const std::u16string& input) {
    auto paths = ComPtr<IGPEnvironmentPaths>::QueryFrom(environment);
    BString workspace;
    if (paths) paths->GetWorkspace(&workspace);
    // A workspace setting that names something other than an existing folder is passed over, and
    // the output then goes beside the input.
    if (!workspace.IsEmpty() && GPPathChecks::FolderExists(workspace.View())) return workspace.Str();
    return GPPathChecks::ParentFolder(input);
}

// The first non-empty input value's text.
std::u16string FirstInputText(IArray* values) {
    // Walks the array in order and skips outputs, empty values and elements that cannot be read.
    // The empty string means that no input has a value yet.
    LONG count = 0;
    if (values) values->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> element;
        if (FAILED(values->GetElement(i, element.Put()))) continue;
        auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
        LONG direction = 0;
        ComPtr<IGPValue> value;
        if (parameter && SUCCEEDED(parameter->GetDirection(&direction)) &&
            direction == GPParameterDirectionInput && SUCCEEDED(parameter->GetValue(value.Put())) &&
            !IsEmptyValue(value.Get()))
            return TextOf(value.Get());
    }
    return {};
}

// Takes the file name without folder and last extension, then drops blanks and tabs: "/data/my
// roads.shp" gives "myroads", and "/data/a.b.shp" gives "a.b".
std::u16string BaseNameOf(const std::u16string& path) {
    std::u16string name =
        TextEncoding::Utf8ToUtf16(fs::path(TextEncoding::Utf16ToUtf8(path)).stem().string());
    std::u16string cleaned;
    for (char16_t c : name) {
        if (c != u' ' && c != u'\t') cleaned += c;
    }
    return cleaned;
}
}  // namespace

// Works in four steps: keep the user's value if there is one, derive a base name, look for a free
// path, and let the parameter's data type turn that path into a value. The file itself is not
// created, so the path is free only at the moment of the test.
HRESULT GPFunctionBase::GenerateDefaultOutputPath(IGPEnvironmentManager* environment, IGPFunction* function,
                                                  IArray*, IArray* values, IGPMessages*, LONG outputIndex,
                                                  LONG, const OLECHAR* extension, LONG maxNameLength) {
    ComPtr<IGPParameter> output;
    HRESULT hr = ParameterAt(values, outputIndex, &output);
    if (FAILED(hr)) return hr;
    ComPtr<IGPValue> current;
    output->GetValue(current.Put());
    // Both conditions are needed: a parameter the user has cleared is altered but empty, and it
    // gets a new proposal.
    if (GetAltered(values, outputIndex) && !IsEmptyValue(current.Get())) return S_FALSE;

    const std::u16string input = FirstInputText(values);
    std::u16string base = BaseNameOf(input);
    // Without a usable input name the tool's name is used, and "output" when that is missing as
    // well.
    if (base.empty()) {
        BString toolName;
        if (function) function->get_Name(&toolName);
        base = toolName.IsEmpty() ? u"output" : toolName.Str();
    }
    // Zero or a negative limit means no cut. With a limit of 8, "watersheds" becomes "watershe";
    // the limit covers the base name alone, and a number and the extension are added after it.
    if (maxNameLength > 0 && base.size() > static_cast<size_t>(maxNameLength)) base.resize(maxNameLength);
    const std::u16string folder = DefaultFolder(environment, input);
    const std::u16string suffix(GPText::View(extension));
    std::u16string candidate;
    // The first try carries no number: for folder /data, base roads and extension .nc the order is
    // /data/roads.nc, /data/roads1.nc, /data/roads2.nc, and the loop stops at the first path that
    // does not exist.
    for (LONG n = 0; n < 100000; ++n) {
        candidate = folder + u"/" + base + (n ? GPText::FormatLong(n) : u"") + suffix;
        if (!GPPathChecks::PathExists(candidate)) break;
    }
    ComPtr<IGPDataType> type;
    output->GetDataType(type.Put());
    ComPtr<IGPValue> value;
    // The data type decides which kind of value holds the path; a parameter without a type ends in
    // E_FAIL and keeps its old value.
    hr = type ? type->CreateValue(candidate.c_str(), value.Put()) : E_FAIL;
    if (FAILED(hr)) return hr;
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(output);
    return edit ? edit->PutValue(value.Get()) : E_NOINTERFACE;
}

HRESULT GPFunctionBase::TestExistance(const OLECHAR* outputPath, LONG index, IGPUtilities*,
                                      IGPEnvironmentManager* environment, IGPMessages* messages) {
    const std::u16string_view path = GPText::View(outputPath);
    // The disk is looked at last, only for a non-empty path with overwriting off. A null
    // environment reads as overwriting off, so the check still runs.
    if (path.empty() || GetOverwriteOutputs(environment) == VARIANT_TRUE || !GPPathChecks::PathExists(path))
        return S_OK;
    // The copy supplies the terminating null that the message call's text needs and a string view
    // does not promise.
    const std::u16string text(path);
    return GPMessageService::AddToParameter(GPMessageError, GPMsgOutputExists, text.c_str(), nullptr, index,
                                            messages);
}

HRESULT GPFunctionBase::TestForSlashes(IArray* values, LONG index, IGPMessages* messages) {
    BString text;
    // The result can be ignored: a parameter without a value yields the empty text, which holds no
    // separator and passes.
    GetBSTRValue(values, index, &text);
    if (text.View().find_first_of(u"/\\") == std::u16string_view::npos) return S_OK;
    return GPMessageService::AddToParameter(GPMessageError, GPMsgNameHasSeparator, text, nullptr, index,
                                            messages);
}

// No data source of this system offers raster catalogs, so no parameter holds one.
HRESULT GPFunctionBase::TestRasterCatalogParameter(IGPUtilities*, IArray*, LONG, VARIANT_BOOL* isCatalog,
                                                   IGPMessages*) {
    if (isCatalog) *isCatalog = VARIANT_FALSE;
    return S_OK;
}

HRESULT GPFunctionBase::DeleteOutput(IDataElement* element, VARIANT_BOOL overwrite, IGPUtilities*,
                                     IGPMessages* messages) {
    if (element == nullptr) return E_POINTER;
    BString path;
    HRESULT hr = element->GetCatalogPath(&path);
    if (FAILED(hr)) return hr;
    // Nothing to delete counts as success, whatever overwrite says, so tools can call this before
    // every write.
    if (path.IsEmpty() || !GPPathChecks::PathExists(path.View())) return S_OK;
    if (overwrite != VARIANT_TRUE) {
        if (messages) GPMessageService::Add(GPMessageError, GPMsgOutputExists, path, nullptr, messages);
        return E_FAIL;
    }
    const fs::path target(path.Utf8());
    // The error_code overloads report file system failures as values instead of throwing, so they
    // end in the message and E_FAIL below rather than in an exception leaving a COM-style method.
    std::error_code ec;
    // A folder is removed only when empty: an output path never takes a user's folder tree with it.
    const bool removed =
        fs::is_directory(target, ec) ? fs::remove(target, ec) && !ec : RemoveFileAndCompanions(target);
    // fs::remove refuses a folder that still has entries, so an output path naming such a folder
    // ends with GPMsgCannotDelete and E_FAIL, and its contents stay.
    if (removed) return S_OK;
    if (messages) GPMessageService::Add(GPMessageError, GPMsgCannotDelete, path, nullptr, messages);
    return E_FAIL;
}

HRESULT GPFunctionBase::CheckTrackCancel(ITrackCancel* trackCancel, IGPMessages* messages) {
    VARIANT_BOOL goOn = VARIANT_TRUE;
    // Uses the same cancel rule as DialogStartup, but a cancel here also leaves an error in the
    // list.
    if (trackCancel == nullptr || FAILED(trackCancel->Continue(&goOn)) || goOn != VARIANT_FALSE) return S_OK;
    if (messages) GPMessageService::Add(GPMessageError, GPMsgCancelled, nullptr, nullptr, messages);
    return E_ABORT;
}

// Datasets keep no descriptions here; the call is accepted so that tools need not tell the cases apart.
HRESULT GPFunctionBase::AddLayerDescription(IDataset*, const OLECHAR*, IDataset*) {
    return S_OK;
}
