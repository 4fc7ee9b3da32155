#pragma once
// The component category manager (class CLSID_StdComponentCategoriesMgr): writes and removes the
// "Implemented Categories" keys of a class in the registry.

#include "platform/com/ComObject.h"
#include "platform/com/ICatRegister.h"

class ComponentCategoriesManager final : public ComObject<ComponentCategoriesManager, ICatRegister> {
  public:
    // Registry failures come back as HRESULT_FROM_WIN32 of their code; a null category list with a non-zero
    // count gives E_POINTER.
    HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) override;
    HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) override;
};
