#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"

GPMakeOPeNDAPRasterLayer::GPMakeOPeNDAPRasterLayer(IUnknown* outer)
    : vorn::ToolBase<GPMakeOPeNDAPRasterLayer>(outer) {}

GPMakeOPeNDAPRasterLayer::~GPMakeOPeNDAPRasterLayer() = default;

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPMakeOPeNDAPRasterLayer::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPMakeOPeNDAPRasterLayer::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
