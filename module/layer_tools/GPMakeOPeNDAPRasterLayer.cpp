#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"

#include "module/toolkit/ToolIds.h"

GPMakeOPeNDAPRasterLayer::GPMakeOPeNDAPRasterLayer(IUnknown* outer)
    : vorn::ToolBase<GPFunctionBase>(outer, u"MakeOPeNDAPRasterLayer", ToolBaseGuid) {}

GPMakeOPeNDAPRasterLayer::~GPMakeOPeNDAPRasterLayer() = default;

const OLECHAR* GPMakeOPeNDAPRasterLayer::ClassName() const {
    return u"GPMakeOPeNDAPRasterLayer";
}

HRESULT GPMakeOPeNDAPRasterLayer::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_GPMakeOPeNDAPRasterLayer;
    return S_OK;
}

// The tool's parameters and its run come with the NetCDF layer tools subsystem.
HRESULT GPMakeOPeNDAPRasterLayer::get_ParameterInfo(IArray** parameters) {
    if (parameters == nullptr) return E_POINTER;
    *parameters = nullptr;
    return E_NOTIMPL;
}

HRESULT GPMakeOPeNDAPRasterLayer::Execute(IArray*, ITrackCancel*, IGPEnvironmentManager*, IGPMessages*) {
    return E_NOTIMPL;
}
