/*
 * Gives tools one object for validation, making values from datasets, layers, output registration,
 * data changes and messages. Validation walks the values array, pairs each entry with its
 * declaration, may fill an empty value from an environment, runs the rules and records the outcome
 * under the parameter's index. Making a value or layer goes to the map layer library; values fall
 * back to built-in classes without it. A data change is ended by the identifier its start
 * returned. The message methods forward to GPMessageService.
 */
#include "platform/gp/GPUtilities.h"

#include "platform/gp/DataChangeLog.h"
#include "platform/gp/GPKinds.h"
#include "platform/gp/GPMessage.h"
#include "platform/gp/GPMessageCatalogue.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/GPMessages.h"
#include "platform/gp/GPPathChecks.h"
#include "platform/gp/GPValidationRules.h"
#include "platform/gp/GPValueCopy.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPLayerFactory.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/PathUtility.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPUtilities, &CreateHostObject<GPUtilities>);

namespace {

// Returns null for a null array, a failed element read or an element that is no parameter, so
// callers need a single test.
ComPtr<IGPParameter> ParameterAt(IArray* array, LONG index) {
    ComPtr<IUnknown> element;
    if (array == nullptr || FAILED(array->GetElement(index, element.Put()))) return nullptr;
    return ComPtr<IGPParameter>::QueryFrom(element);
}

// A null value and a value whose IsEmpty call fails both count as empty.
bool IsEmpty(IGPValue* value) {
    VARIANT_BOOL empty = VARIANT_TRUE;
    return value == nullptr || FAILED(value->IsEmpty(&empty)) || empty == VARIANT_TRUE;
}

// With updating on, an empty parameter takes the value of its default environment.
void ApplyDefaultEnvironment(IGPParameter* declaration, IGPParameter* parameter,
                             IGPEnvironmentManager* environment) {
    BString name;
    if (environment == nullptr || FAILED(declaration->GetDefaultEnvironment(&name)) || name.IsEmpty()) return;
    ComPtr<IGPEnvironment> setting;
    ComPtr<IGPValue> value;
    // Only S_OK counts as found; with another success code the setting is not touched. An
    // environment that is itself empty leaves the parameter as it was.
    if (environment->FindEnvironment(name, setting.Put()) != S_OK || FAILED(setting->GetValue(value.Put())) ||
        IsEmpty(value.Get()))
        return;
    // The parameter gets a copy, so later edits of its value do not reach the environment's own
    // setting.
    if (auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter))
        edit->PutValue(GPValueCopy::Of(value.Get()).Get());
}

}  // namespace

// Direction, kind, data type and default environment come from the declaration; value and enabled
// state come from the parameter. A domain on the parameter overrides the declared one. Each path
// through here records something under index, even for an entry that is no parameter.
HRESULT GPUtilities::ValidateOne(IArray* parameterInfo, IArray* values, LONG index, bool updateValues,
                                 IGPEnvironmentManager* environment, IGPMessages* messages) {
    ComPtr<IGPParameter> parameter = ParameterAt(values, index);
    if (!parameter)
        return GPMessageService::AddToParameter(100, GPMsgText, u"Not a parameter.", nullptr, index,
                                                messages);
    ComPtr<IGPParameter> declaration = ParameterAt(parameterInfo, index);
    // Without a matching declaration the parameter describes itself, which lets InternalValidate
    // accept a null parameterInfo.
    if (!declaration) declaration = parameter;

    VARIANT_BOOL enabled = VARIANT_TRUE;
    parameter->GetEnabled(&enabled);
    GPValidationContext context{};
    context.index = index;
    declaration->GetDirection(&context.direction);
    declaration->GetParameterType(&context.parameterType);
    declaration->GetDataType(context.dataType.Put());
    parameter->GetDomain(context.domain.Put());
    if (!context.domain) declaration->GetDomain(context.domain.Put());
    parameter->GetValue(context.value.Put());
    if (updateValues && IsEmpty(context.value.Get())) {
        ApplyDefaultEnvironment(declaration.Get(), parameter.Get(), environment);
        // The value is read again because the environment may just have supplied one;
        // context.empty must be worked out after this.
        parameter->GetValue(context.value.Put());
    }
    context.empty = IsEmpty(context.value.Get());
    // The context takes plain pointers from these two, so both must stay alive until Run returns.
    auto paths = ComPtr<IGPEnvironmentPaths>::QueryFrom(environment);
    auto names = ComPtr<IGPEnvironmentNames>::QueryFrom(environment);
    context.environment = environment;
    context.paths = paths.Get();
    context.names = names.Get();
    VARIANT_BOOL overwrite = VARIANT_FALSE;
    if (environment) environment->GetOverwriteOutputs(&overwrite);
    context.overwrite = overwrite == VARIANT_TRUE;

    // A disabled parameter passes without any rule being run, although it may already have taken
    // its environment's value above.
    GPValidationResult result =
        enabled == VARIANT_FALSE ? GPValidationResult::Passed() : GPValidationRules::Run(context);
    // Validated means the check has taken place, not that it passed, so the flag is set before the
    // outcome is looked at.
    if (auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter)) edit->PutValidated(VARIANT_TRUE);
    if (result.outcome == GPValidationResult::Fail)
        return GPMessageService::AddToParameter(100, result.number, result.text1.c_str(),
                                                result.text2.c_str(), index, messages);
    // A pass also stores a message, empty and of level 0, so that message i keeps belonging to
    // parameter i.
    return messages->ReplaceParameterMessage(index, GPMessage::Make(0, 0, u"").Get());
}

// Runs ValidateOne for each value in order and hands over the list only when all calls succeeded.
// A broken rule becomes a message, while a failing call ends the loop and leaves *messages null.
// The unnamed LONG is ignored.
HRESULT GPUtilities::InternalValidate(IArray* parameterInfo, IArray* values, VARIANT_BOOL updateValues, LONG,
                                      IGPEnvironmentManager* environment, IGPMessages** messages) {
    if (messages == nullptr) return E_POINTER;
    *messages = nullptr;
    if (values == nullptr) return E_POINTER;
    try {
        // The smart pointer owns the new list, so the early returns and the catch release it.
        auto list = ComPtr<IGPMessages>::Attach(new GPMessages());
        LONG count = 0;
        HRESULT hr = values->GetCount(&count);
        if (FAILED(hr)) return hr;
        for (LONG i = 0; i < count; ++i) {
            hr =
                ValidateOne(parameterInfo, values, i, updateValues != VARIANT_FALSE, environment, list.Get());
            if (FAILED(hr)) return hr;
        }
        *messages = list.Detach();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Accepts either a parameter, whose value is fetched, or an object that is itself a value.
HRESULT GPUtilities::UnpackParameterValue(IUnknown* parameter, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (parameter == nullptr) return E_POINTER;
    if (auto state = ComPtr<IGPParameter>::QueryFrom(parameter)) {
        HRESULT hr = state->GetValue(value);
        // A parameter without a value yields S_FALSE and null, so callers must test the pointer
        // and not only for failure.
        return FAILED(hr) ? hr : (*value ? S_OK : S_FALSE);
    }
    // Any other object gets the failure code of QueryInterface.
    return parameter->QueryInterface(IID_IGPValue, reinterpret_cast<void**>(value));
}

// The value class that stands for a dataset of a category.
static const CLSID& ValueClassOf(LONG category) {
    switch (category) {
        case GPDatasetFeatureClass:
            return CLSID_FeatureClassValue;
        case GPDatasetTable:
            return CLSID_TableValue;
        case GPDatasetRaster:
            return CLSID_RasterDatasetValue;
        case GPDatasetLayer:
            return CLSID_LayerValue;
        case GPDatasetTableView:
            return CLSID_TableViewValue;
        case GPDatasetWorkspace:
            return CLSID_WorkspaceValue;
        // Also serves GPDatasetAny, the category that remains when a dataset's own cannot be read.
        default:
            return CLSID_FileValue;
    }
}

// Creates a value of the given class, then gives it the dataset's text and the dataset itself,
// each only if the class supports the interface for it.
static HRESULT ValueFor(IDataset* dataset, const CLSID& clsid, bool byName, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (dataset == nullptr) return E_POINTER;
    ComPtr<IGPValue> created;
    HRESULT hr = AfCreateInstance(clsid, created.Put());
    if (FAILED(hr)) return hr;
    BString text;
    // The catalog path is preferred unless byName is set; a failed or empty path falls back to the
    // name.
    if (byName || FAILED(dataset->GetCatalogPath(&text)) || text.IsEmpty()) dataset->GetName(&text);
    if (auto element = ComPtr<IDataElement>::QueryFrom(created)) element->PutCatalogPath(text);
    if (auto holder = ComPtr<IGPDatasetValue>::QueryFrom(created)) holder->PutDataset(dataset);
    *value = created.Detach();
    return S_OK;
}

// The map layer library's factory; null when no such library is loaded.
static ComPtr<IGPLayerFactory> LayerFactory() {
    ComPtr<IGPLayerFactory> factory;
    if (FAILED(AfCreateInstance(CLSID_GPLayerFactory, factory.Put()))) return nullptr;
    return factory;
}

// Offers the dataset to the map layer library first, then chooses a built-in class by category. A
// raster dataset that the library does not take becomes a raster value carrying its catalog path.
HRESULT GPUtilities::MakeValueFromDataset(IDataset* dataset, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (dataset == nullptr) return E_POINTER;
    // A layer of the map library becomes that library's layer value.
    if (auto factory = LayerFactory()) {
        HRESULT hr = factory->MakeLayerValue(dataset, value);
        // S_OK and failures are final; any other success code means the library made no value, and
        // the built-in classes take over.
        if (FAILED(hr) || hr == S_OK) return hr;
    }
    LONG category = GPDatasetAny;
    if (dataset) dataset->GetCategory(&category);
    // Layers and table views are known by their name in the map, so that is used instead of a
    // catalog path.
    const bool inMap = category == GPDatasetLayer || category == GPDatasetTableView;
    return ValueFor(dataset, ValueClassOf(category), inMap, value);
}

HRESULT GPUtilities::MakeValueFromTableView(IDataset* dataset, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    // A table view of the map library becomes that library's table view value.
    if (auto factory = LayerFactory(); factory && dataset) {
        HRESULT hr = factory->MakeLayerValue(dataset, value);
        if (FAILED(hr) || hr == S_OK) return hr;
    }
    return ValueFor(dataset, CLSID_TableViewValue, true, value);
}

// Checks that an output has a place to be written: "out/roads.shp" needs the folder "out", and a
// bare "roads.shp" is checked against ".". Empty values give E_INVALIDARG, and a missing folder
// gives E_FAIL.
HRESULT GPUtilities::CheckOutputValue(IGPValue* value) {
    if (value == nullptr) return E_POINTER;
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (FAILED(value->IsEmpty(&empty)) || empty == VARIANT_TRUE) return E_INVALIDARG;
    auto element = ComPtr<IDataElement>::QueryFrom(value);
    // Values that are no data elements, value holders and table views are accepted without a look
    // at their path.
    if (!element || ComPtr<IGPValueHolder>::QueryFrom(value) || ComPtr<ITableViewValue>::QueryFrom(value))
        return S_OK;
    BString path;
    element->GetCatalogPath(&path);
    const std::u16string folder = GPPathChecks::ParentFolder(path.View());
    // Both the path and its parent are tested, since the output may be a memory workspace itself
    // or lie inside one. These have no folder on disk to find.
    if (GPKinds::IsMemoryWorkspace(path.View()) || GPKinds::IsMemoryWorkspace(folder) ||
        GPPathChecks::FolderExists(folder))
        return S_OK;
    return E_FAIL;
}

HRESULT GPUtilities::CreateLayer(IDataset* dataset, LONG kind, const OLECHAR* name, LONG reserved,
                                 IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    auto factory = LayerFactory();
    // Layers have no built-in fallback, so without the map layer library the call reports an
    // unregistered class.
    if (!factory) return REGDB_E_CLASSNOTREG;
    return factory->CreateLayer(dataset, kind, name, reserved, layer);
}

HRESULT GPUtilities::MakeTableView(IDataset* table, LONG kind, const OLECHAR* name, IUnknown** view) {
    return CreateLayer(table, kind, name, 0, view);
}

HRESULT GPUtilities::RegisterOutputDataset(IDataset* dataset, LONG) {
    if (dataset == nullptr) return E_POINTER;
    try {
        // The lock covers the append, so several threads may register outputs on one object.
        // Registering a dataset twice adds two entries.
        std::lock_guard guard(lock_);
        outputs_.emplace_back(dataset);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Both outputs are required, because the identifier is what EndDataChange needs to end the change.
// The four unnamed numbers are ignored.
HRESULT GPUtilities::BeginDataChange(IUnknown* target, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                                     LONG* changeId, IDataChangeRecord** record) {
    if (target == nullptr) return E_POINTER;
    if (changeId == nullptr || record == nullptr) return E_POINTER;
    try {
        BString path;
        ComPtr<IName> name;
        if (auto dataset = ComPtr<IDataset>::QueryFrom(target)) {
            // The name object's text is preferred, with the catalog path as fallback. A target
            // that is no dataset is logged with an empty path.
            if (SUCCEEDED(dataset->GetNameObject(name.Put())) && name) name->GetNameString(&path);
            if (path.IsEmpty()) dataset->GetCatalogPath(&path);
        }
        return DataChangeLog::Begin(path.Str(), changeId, record);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The change is found by changeId alone; target is only checked for null and the record is not
// used.
HRESULT GPUtilities::EndDataChange(IUnknown* target, std::int16_t, std::int16_t, LONG changeId,
                                   IDataChangeRecord*) {
    if (target == nullptr) return E_POINTER;
    return DataChangeLog::End(changeId);
}

HRESULT GPUtilities::IsDataChangeActive(VARIANT_BOOL* active) {
    if (active == nullptr) return E_POINTER;
    *active = DataChangeLog::IsActive() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT GPUtilities::FormatMessage(LONG number, const OLECHAR* text1, const OLECHAR* text2, BSTR* text) {
    // FormatMessage is called on an instance, unlike the static Add methods, so a short-lived
    // service is created and released on return.
    auto service = ComPtr<IGPMessageService>::Attach(new GPMessageService());
    return service->FormatMessage(number, text1, text2, text);
}

// Passes null for both texts, for messages whose wording needs no insertions.
HRESULT GPUtilities::AddMessage(LONG level, LONG number, IGPMessages* messages) {
    return GPMessageService::Add(level, number, nullptr, nullptr, messages);
}

HRESULT GPUtilities::AddMessageWithTexts(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                         IGPMessages* messages) {
    return GPMessageService::Add(level, number, text1, text2, messages);
}

// Fills only the first text; the index ties the message to its parameter.
HRESULT GPUtilities::AddParameterMessage(LONG level, LONG number, const OLECHAR* text, LONG index,
                                         IGPMessages* messages) {
    return GPMessageService::AddToParameter(level, number, text, nullptr, index, messages);
}

HRESULT GPUtilities::AddParameterMessageWithTexts(LONG level, LONG number, const OLECHAR* text1,
                                                  const OLECHAR* text2, LONG index, IGPMessages* messages) {
    return GPMessageService::AddToParameter(level, number, text1, text2, index, messages);
}

// Looks the text up by number alone, without texts to insert as FormatMessage takes.
HRESULT GPUtilities::GetMessageText(LONG number, BSTR* text) {
    auto service = ComPtr<IGPMessageService>::Attach(new GPMessageService());
    return service->GetMessageText(number, text);
}
