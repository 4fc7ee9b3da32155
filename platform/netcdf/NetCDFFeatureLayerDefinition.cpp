/*
 * Registers the class for creation by its identifier, and opens the definition by passing its name
 * and itself to the dataset creator behind the state's workspace.
 */
#include "platform/netcdf/NetCDFFeatureLayerDefinition.h"

#include "platform/gp/DatasetCreator.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {
HostClassRegistration registration(CLSID_NetCDFFeatureLayerDefinition,
                                   &CreateHostObject<NetCDFFeatureLayerDefinition>);
}

HRESULT NetCDFFeatureLayerDefinition::Open(IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(state_.Workspace());
    // A workspace that does not answer IDatasetCreator ends here, with the out-pointer already
    // null.
    if (!creator) return E_FAIL;
    ComPtr<IDataset> dataset;
    const HRESULT hr =
        creator->CreateDataset(BString(state_.Name()), static_cast<ILayerDefinition*>(this), dataset.Put());
    if (FAILED(hr)) return hr;
    *object = dataset.Detach();
    return S_OK;
}
