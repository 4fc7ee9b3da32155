/*
 * Records which categories a class implements as empty registry keys, one per category, under the
 * class's own key in HKEY_CLASSES_ROOT. Registering creates the keys; unregistering deletes them
 * and then drops the parent key once it has no subkeys left. Registry error codes are turned into
 * HRESULTs on the way out.
 */
#include "platform/runtime/ComponentCategoriesManager.h"

#include <string>

#include "platform/com/Registry.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/Guid.h"

namespace {
const HostClassRegistration registration(CLSID_StdComponentCategoriesMgr,
                                         &CreateHostObject<ComponentCategoriesManager>);

constexpr const char16_t* kImplemented = u"Implemented Categories";

std::u16string ClassKey(REFCLSID clsid) {
    return u"CLSID\\" + Guid(clsid).ToString();
}

HRESULT FromCode(LONG code) {
    return HRESULT_FROM_WIN32(static_cast<DWORD>(code));
}
}  // namespace

HRESULT ComponentCategoriesManager::RegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                                const CATID* categories) {
    if (count == 0) return S_OK;
    if (categories == nullptr) return E_POINTER;
    const std::u16string base = ClassKey(clsid) + u"\\" + kImplemented;
    // Creating a key that already exists just opens it, so registering twice succeeds. The first
    // failure ends the loop, and categories written before it stay registered.
    for (ULONG i = 0; i < count; ++i) {
        const std::u16string path = base + u"\\" + Guid(categories[i]).ToString();
        HKEY key = nullptr;
        const LONG code = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                          &key, nullptr);
        if (code != ERROR_SUCCESS) return FromCode(code);
        RegCloseKey(key);
    }
    return S_OK;
}

HRESULT ComponentCategoriesManager::UnRegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                                  const CATID* categories) {
    if (count == 0) return S_OK;
    if (categories == nullptr) return E_POINTER;
    HKEY implemented = nullptr;
    LONG code = RegOpenKeyExW(HKEY_CLASSES_ROOT, (ClassKey(clsid) + u"\\" + kImplemented).c_str(), 0,
                              KEY_ALL_ACCESS, &implemented);
    if (code == ERROR_FILE_NOT_FOUND) return S_OK;  // nothing registered
    if (code != ERROR_SUCCESS) return FromCode(code);
    // A category that was not registered counts as removed, so its code is reset and the loop goes
    // on; any other error stops it and is returned after the handle is closed.
    for (ULONG i = 0; i < count && code == ERROR_SUCCESS; ++i) {
        code = RegDeleteKeyW(implemented, Guid(categories[i]).ToString().c_str());
        if (code == ERROR_FILE_NOT_FOUND) code = ERROR_SUCCESS;
    }
    OLECHAR name[260];
    DWORD chars = 260;
    // Asking for subkey 0 is the emptiness test. Only ERROR_NO_MORE_ITEMS counts as empty, so a
    // failed enumeration leaves the parent key in place.
    const bool empty = RegEnumKeyExW(implemented, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_NO_MORE_ITEMS;
    RegCloseKey(implemented);
    if (code != ERROR_SUCCESS) return FromCode(code);
    if (empty) {
        // Another caller may have deleted the key in the meantime, so not finding it is still
        // success.
        code = RegDeleteKeyW(HKEY_CLASSES_ROOT, (ClassKey(clsid) + u"\\" + kImplemented).c_str());
        if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) return FromCode(code);
    }
    return S_OK;
}
