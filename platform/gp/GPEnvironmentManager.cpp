#include "platform/gp/GPEnvironmentManager.h"

#include <filesystem>
#include <system_error>

#include "platform/com/TextEncoding.h"
#include "platform/gp/GPKinds.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPEnvironmentManager,
                                          &CreateHostObject<GPEnvironmentManager>);

namespace {
struct Setting {
    const char16_t* name;
    GPKind kind;
};
// The environments every run has.
const Setting kSettings[] = {
    {u"workspace", GPKind::Workspace},
    {u"scratchWorkspace", GPKind::Workspace},
    {u"extent", GPKind::Extent},
};
}  // namespace

GPEnvironmentManager::GPEnvironmentManager() {
    for (const auto& setting : kSettings) {
        ComPtr<IGPDataType> type;
        AfCreateInstance(*GPKinds::Info(setting.kind).dataType, type.Put());
        environments_.push_back(ComPtr<GPEnvironment>::Attach(new GPEnvironment(setting.name, type)));
    }
}

GPEnvironment* GPEnvironmentManager::Find(std::u16string_view name) const {
    for (const auto& environment : environments_) {
        if (GPText::EqualNoCase(environment->Name(), name)) return environment.Get();
    }
    return nullptr;
}

std::u16string GPEnvironmentManager::TextOf(std::u16string_view name) const {
    GPEnvironment* environment = Find(name);
    return environment ? environment->Text() : std::u16string();
}

HRESULT GPEnvironmentManager::FindEnvironment(const OLECHAR* name, IGPEnvironment** environment) {
    if (environment == nullptr) return E_POINTER;
    *environment = nullptr;
    GPEnvironment* found = Find(GPText::View(name));
    if (found == nullptr) return S_FALSE;
    found->AddRef();
    *environment = found;
    return S_OK;
}

HRESULT GPEnvironmentManager::GetEnvironments(IArray** environments) {
    if (environments == nullptr) return E_POINTER;
    *environments = nullptr;
    ComPtr<IArray> array;
    HRESULT hr = AfCreateInstance(CLSID_ArrayObject, array.Put());
    if (FAILED(hr)) return hr;
    for (const auto& environment : environments_) array->Add(static_cast<IGPEnvironment*>(environment.Get()));
    *environments = array.Detach();
    return S_OK;
}

HRESULT GPEnvironmentManager::PutEnvironmentText(const OLECHAR* name, const OLECHAR* text) {
    GPEnvironment* environment = Find(GPText::View(name));
    if (environment == nullptr) return E_INVALIDARG;
    ComPtr<IGPDataType> type;
    if (FAILED(environment->GetDataType(type.Put())) || !type) return E_FAIL;
    ComPtr<IGPValue> value;
    HRESULT hr = type->CreateValue(text, value.Put());
    if (FAILED(hr)) return hr;
    return environment->PutValue(value.Get());
}

HRESULT GPEnvironmentManager::GetOverwriteOutputs(VARIANT_BOOL* overwrite) {
    if (overwrite == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *overwrite = overwrite_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT GPEnvironmentManager::PutOverwriteOutputs(VARIANT_BOOL overwrite) {
    std::lock_guard guard(lock_);
    overwrite_ = overwrite != VARIANT_FALSE;
    return S_OK;
}

HRESULT GPEnvironmentManager::GetConfigKeyword(BSTR* keyword) {
    std::lock_guard guard(lock_);
    return GPText::CopyOut(configKeyword_, keyword);
}

HRESULT GPEnvironmentManager::PutConfigKeyword(const OLECHAR* keyword) {
    try {
        std::lock_guard guard(lock_);
        configKeyword_ = GPText::View(keyword);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPEnvironmentManager::GetWorkspace(BSTR* path) {
    return GPText::CopyOut(TextOf(u"workspace"), path);
}

HRESULT GPEnvironmentManager::GetScratchWorkspace(BSTR* path) {
    return GPText::CopyOut(TextOf(u"scratchWorkspace"), path);
}

// The scratch workspace when it is a folder, else the system's folder for temporary files.
std::u16string GPEnvironmentManager::ScratchFolder() const {
    const std::u16string scratch = TextOf(u"scratchWorkspace");
    if (!scratch.empty() && !GPKinds::IsMemoryWorkspace(scratch)) return scratch;
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? u"/tmp" : TextEncoding::Utf8ToUtf16(temp.string());
}

HRESULT GPEnvironmentManager::GetScratchFolder(BSTR* path) {
    try {
        return GPText::CopyOut(ScratchFolder(), path);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPEnvironmentManager::GetVariable(const OLECHAR* name, BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    try {
        const std::u16string_view wanted = GPText::View(name);
        std::u16string value =
            GPText::EqualNoCase(wanted, u"scratchFolder") ? ScratchFolder() : TextOf(wanted);
        HRESULT hr = GPText::CopyOut(value, path);
        return FAILED(hr) ? hr : (value.empty() ? S_FALSE : S_OK);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPEnvironmentManager::TestName(const OLECHAR* candidate, LONG, VARIANT_BOOL* available) {
    if (available == nullptr) return E_POINTER;
    const std::u16string_view name = GPText::View(candidate);
    std::lock_guard guard(lock_);
    *available = name.empty() ? VARIANT_FALSE : VARIANT_TRUE;
    for (const auto& used : names_) {
        if (GPText::EqualNoCase(used, name)) *available = VARIANT_FALSE;
    }
    return S_OK;
}

HRESULT GPEnvironmentManager::AddName(const OLECHAR* name) {
    if (GPText::View(name).empty()) return E_INVALIDARG;
    try {
        std::lock_guard guard(lock_);
        names_.emplace_back(GPText::View(name));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPEnvironmentManager::RemoveName(const OLECHAR* name) {
    std::lock_guard guard(lock_);
    for (auto it = names_.begin(); it != names_.end(); ++it) {
        if (GPText::EqualNoCase(*it, GPText::View(name))) {
            names_.erase(it);
            return S_OK;
        }
    }
    return S_FALSE;
}
