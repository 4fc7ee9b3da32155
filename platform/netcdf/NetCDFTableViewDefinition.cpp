/*
 * Registers the class for creation by its CLSID; Open clears its result and returns E_NOTIMPL.
 */
#include "platform/netcdf/NetCDFTableViewDefinition.h"

#include "platform/runtime/ClassTable.h"

namespace {
HostClassRegistration registration(CLSID_NetCDFTableViewDefinition,
                                   &CreateHostObject<NetCDFTableViewDefinition>);
}

HRESULT NetCDFTableViewDefinition::Open(IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
