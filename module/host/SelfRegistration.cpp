#include "module/host/SelfRegistration.h"

#include <string>

#include "module/host/ModuleMain.h"
#include "module/host/ObjectMap.h"
#include "module/toolkit/ToolIds.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ICatRegister.h"
#include "platform/com/ProgId.h"
#include "platform/com/Registry.h"
#include "platform/com/WinError.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

namespace vorn {

namespace {

constexpr const OLECHAR* kProgIdPrefix = u"vornGeoprocessing";
constexpr LONG kVersion = 1;
constexpr REGSAM kCreateAccess = KEY_READ | KEY_WRITE;

// A registry key closed at the end of its scope.
class RegKey {
  public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { Close(); }

    bool Create(HKEY parent, const std::u16string& path) {
        Close();
        return Succeeded(RegCreateKeyExW(parent, path.c_str(), 0, const_cast<LPWSTR>(u""), 0, kCreateAccess,
                                         nullptr, &key_, nullptr));
    }
    bool Open(HKEY parent, const std::u16string& path, REGSAM access) {
        Close();
        return RegOpenKeyExW(parent, path.c_str(), 0, access, &key_) == ERROR_SUCCESS;
    }
    // A REG_SZ value; a null name is the default value.
    bool SetText(const OLECHAR* name, const std::u16string& text) {
        const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(OLECHAR));
        return Succeeded(
            RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes));
    }
    void Close() {
        if (key_ != nullptr) RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY Get() const { return key_; }

  private:
    // A failure to create or write is kept as the thread's last error: the host tells the user why the
    // registration failed (a registry file that cannot be written, or is corrupt).
    static bool Succeeded(LONG code) {
        if (code != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(code));
        return code == ERROR_SUCCESS;
    }

    HKEY key_ = nullptr;
};

// Creates parent\path and sets its default value.
bool CreateKeyWithDefault(HKEY parent, const std::u16string& path, const std::u16string& text) {
    RegKey key;
    return key.Create(parent, path) && key.SetText(nullptr, text);
}

std::u16string ClsidKeyPath(const std::u16string& guidText) {
    return u"CLSID\\" + guidText;
}

std::u16string ProgIdOf(const OLECHAR* className) {
    String text;
    return text.Format(u"%s.%s", kProgIdPrefix, className).Str();
}

std::u16string VersionedProgIdOf(const OLECHAR* className) {
    String text;
    return text.Format(u"%s.%s.%ld", kProgIdPrefix, className, kVersion).Str();
}

std::u16string GuidText(REFGUID guid) {
    return String(GuidToString(guid)).Str();
}

HRESULT ChangeImplementedCategory(REFCLSID clsid, const CATID& category, bool add) {
    ComPtr<ICatRegister> manager;
    const HRESULT created = AfCreateInstance(CLSID_StdComponentCategoriesMgr, manager.Put());
    if (FAILED(created)) return created;
    const HRESULT hr = add ? manager->RegisterClassImplCategories(clsid, 1, &category)
                           : manager->UnRegisterClassImplCategories(clsid, 1, &category);
    // The manager answers a registry failure as its code in an HRESULT; keep the code as with the keys.
    const auto bits = static_cast<DWORD>(hr);
    constexpr DWORD kFacilityWin32 = 7;
    if (FAILED(hr) && ((bits >> 16) & 0x1FFFu) == kFacilityWin32) SetLastError(bits & 0xFFFFu);
    return hr;
}

bool DeleteRegistryKeyTree(HKEY parent, const std::u16string& path);

// Deletes the sub-keys of an open key, one after another from number 0.
bool DeleteSubKeys(HKEY key) {
    for (;;) {
        OLECHAR name[260];
        DWORD chars = 260;
        const LONG found = RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (found != ERROR_SUCCESS) return found == ERROR_NO_MORE_ITEMS;
        if (!DeleteRegistryKeyTree(key, std::u16string(name, chars))) return false;
    }
}

bool DeleteRegistryKeyTree(HKEY parent, const std::u16string& path) {
    {
        RegKey key;
        if (!key.Open(parent, path, KEY_ALL_ACCESS)) return false;
        DeleteSubKeys(key.Get());
    }
    return RegDeleteKeyW(parent, path.c_str()) == ERROR_SUCCESS;
}

// name: a class name or a ProgID; the part after its first "." names the class.
bool UnregisterClassEntry(const std::u16string& name, REFCLSID clsid) {
    const std::size_t dot = name.find(u'.');
    const std::u16string suffix = dot == std::u16string::npos ? name : name.substr(dot + 1);
    LPOLESTR registered = nullptr;
    if (FAILED(ProgIDFromCLSID(clsid, &registered))) return true;
    const std::u16string progId = registered != nullptr ? registered : u"";
    CoTaskMemFree(registered);
    const std::size_t prefixEnd = progId.find(u'.');
    if (prefixEnd == std::u16string::npos) return true;
    const std::u16string prefix = progId.substr(0, prefixEnd);

    {
        RegKey classes;
        if (!classes.Open(HKEY_CLASSES_ROOT, u"CLSID", KEY_ALL_ACCESS)) return false;
        const std::u16string guidText = GuidText(clsid);
        if (!DeleteRegistryKeyTree(classes.Get(), guidText)) return false;
    }
    const std::u16string base = prefix + u"." + suffix;
    if (!DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, base)) return false;
    String versioned;
    return DeleteRegistryKeyTree(HKEY_CLASSES_ROOT,
                                 versioned.Format(u"%s.%ld", base.c_str(), kVersion).Str());
}

bool RegisterClsidKey(const std::u16string& progId, REFCLSID clsid, const std::u16string& guidText) {
    // Read before anything is written, so that a path that cannot be read leaves no key behind.
    const std::u16string path = ModuleFilePath();
    if (path.empty()) return false;
    UnregisterClassEntry(progId, clsid);
    RegKey classKey;
    if (!classKey.Create(HKEY_CLASSES_ROOT, ClsidKeyPath(guidText)) || !classKey.SetText(nullptr, progId))
        return false;
    RegKey server;
    if (!server.Create(classKey.Get(), u"InprocServer32")) return false;
    return server.SetText(nullptr, path) && server.SetText(u"ThreadingModel", u"Apartment");
}

bool RegisterClassEntry(REFCLSID clsid, const OLECHAR* className) {
    const std::u16string p = ProgIdOf(className);
    const std::u16string p1 = VersionedProgIdOf(className);
    const std::u16string g = GuidText(clsid);
    const std::u16string t = GuidText(ToolTypeLibrary);
    if (!RegisterClsidKey(p, clsid, g)) return false;
    if (!CreateKeyWithDefault(HKEY_CLASSES_ROOT, p, p)) return false;
    if (!CreateKeyWithDefault(HKEY_CLASSES_ROOT, p + u"\\CLSID", g)) return false;
    if (!CreateKeyWithDefault(HKEY_CLASSES_ROOT, p + u"\\CurVer", p1)) return false;
    if (!CreateKeyWithDefault(HKEY_CLASSES_ROOT, p1, p)) return false;
    if (!CreateKeyWithDefault(HKEY_CLASSES_ROOT, p1 + u"\\CLSID", g)) return false;
    RegKey classKey;
    if (!classKey.Create(HKEY_CLASSES_ROOT, ClsidKeyPath(g))) return false;
    if (!CreateKeyWithDefault(classKey.Get(), u"VersionIndependentProgID", p)) return false;
    if (!CreateKeyWithDefault(classKey.Get(), u"ProgID", p1)) return false;
    if (!CreateKeyWithDefault(classKey.Get(), u"TypeLib", t)) return false;
    classKey.Close();
    return SUCCEEDED(ChangeImplementedCategory(clsid, CATID_Programmable, true));
}

// The record of the registered module, written last: its path and the class identifiers it registered, so
// that a host can tell a whole registration of this module from a partial one or another module's.
bool WriteModuleRecord() {
    const std::u16string path = ModuleFilePath();
    if (path.empty()) return false;
    std::u16string classes;
    for (const ObjectMapEntry* entry = ObjectMap; entry->className != nullptr; ++entry)
        classes += (classes.empty() ? u"" : u";") + GuidText(*entry->clsid);
    RegKey record;
    return record.Create(HKEY_CLASSES_ROOT, kModuleRecordKey) && record.SetText(nullptr, path) &&
           record.SetText(kModuleRecordClasses, classes);
}

HRESULT RegisterClasses() {
    for (const ObjectMapEntry* entry = ObjectMap; entry->className != nullptr; ++entry) {
        if (!RegisterClassEntry(*entry->clsid, entry->className)) return SELFREG_E_CLASS;
        for (const CATID* category : entry->implementedCategories) {
            if (category != nullptr && FAILED(ChangeImplementedCategory(*entry->clsid, *category, true)))
                return E_FAIL;
        }
    }
    return WriteModuleRecord() ? S_OK : SELFREG_E_CLASS;
}

bool BatchBegan(const RegistryBatch& batch) {
    if (batch.Status() == ERROR_SUCCESS) return true;
    SetLastError(static_cast<DWORD>(batch.Status()));
    return false;
}

}  // namespace

HRESULT RegisterObjectMap() {
    if (ObjectMap[0].className == nullptr) return S_OK;
    SetLastError(ERROR_SUCCESS);
    // All or nothing, in one write of the registry file, while other processes wait for the file lock.
    RegistryBatch batch;
    if (!BatchBegan(batch)) return SELFREG_E_CLASS;
    const HRESULT hr = RegisterClasses();
    if (FAILED(hr)) {
        // Nothing of it is written; the reason stays the last error.
        batch.Abandon();
        return hr;
    }
    const LONG written = batch.Finish();
    if (written == ERROR_SUCCESS) return S_OK;
    SetLastError(static_cast<DWORD>(written));
    return SELFREG_E_CLASS;
}

HRESULT UnregisterObjectMap() {
    if (ObjectMap[0].className == nullptr) return S_OK;
    SetLastError(ERROR_SUCCESS);
    RegistryBatch batch;
    if (!BatchBegan(batch)) return SELFREG_E_CLASS;
    DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, kModuleRecordKey);
    HRESULT hr = S_OK;
    for (const ObjectMapEntry* entry = ObjectMap; entry->className != nullptr && SUCCEEDED(hr); ++entry) {
        for (const CATID* category : entry->implementedCategories) {
            if (category != nullptr && FAILED(ChangeImplementedCategory(*entry->clsid, *category, false))) {
                return E_FAIL;
            }
        }
        if (!UnregisterClassEntry(entry->className, *entry->clsid)) hr = SELFREG_E_CLASS;
    }
    const LONG written = batch.Finish();
    if (SUCCEEDED(hr) && written != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(written));
        hr = SELFREG_E_CLASS;
    }
    return hr;
}

}  // namespace vorn
