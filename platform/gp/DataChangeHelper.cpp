/*
 * Passes the request for a path on to the name object after checking both pointers; the output is
 * nulled before the name is checked.
 */
#include "platform/gp/DataChangeHelper.h"

#include "platform/gp/IDataset.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_DataChangeHelper, &CreateHostObject<DataChangeHelper>);

HRESULT DataChangeHelper::GetPathText(IName* name, BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    if (name == nullptr) return E_POINTER;
    return name->GetNameString(path);
}
