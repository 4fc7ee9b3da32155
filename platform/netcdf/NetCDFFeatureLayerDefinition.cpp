#include "platform/netcdf/NetCDFFeatureLayerDefinition.h"

#include "platform/runtime/ClassTable.h"

namespace {
HostClassRegistration registration(CLSID_NetCDFFeatureLayerDefinition,
                                   &CreateHostObject<NetCDFFeatureLayerDefinition>);
}

HRESULT NetCDFFeatureLayerDefinition::Open(IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
