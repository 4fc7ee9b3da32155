#pragma once
// Registration of the component categories a class implements (the category manager, class
// CLSID_StdComponentCategoriesMgr, is created through the class table).

#include "platform/com/IUnknown.h"

struct ICatRegister : IUnknown {
    static constexpr const IID& iid = IID_ICatRegister;
    // Writes the key HKEY_CLASSES_ROOT\CLSID\{clsid}\Implemented Categories\{catid} for each of the `count`
    // categories (creating the class key when needed).
    virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) = 0;
    // Deletes those keys; "Implemented Categories" goes too once it is empty. Categories that are not
    // registered are skipped.
    virtual HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) = 0;

  protected:
    ~ICatRegister() = default;
};
